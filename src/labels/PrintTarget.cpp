#include "labels/PrintTarget.h"

#include "platform/qt/OutsideWorld.h"

void PrinterTarget::printSheet(const TGmPageModel& sheet) { outsideWorld().printJob(sheet, name_, calibration_); }
