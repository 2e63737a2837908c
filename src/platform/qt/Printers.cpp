/*
 * Lists the installed printers by asking outsideWorld(), so whichever outside world is in place
 * answers.
 */
#include "platform/qt/Printers.h"

#include "platform/qt/OutsideWorld.h"

PrinterList installedPrinters() { return outsideWorld().printers(); }
