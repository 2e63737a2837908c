#include "labels/PrintTarget.h"

void PrinterTarget::printSheet(const TGmPageModel& sheet) { submitPrintJob(sheet, name_, calibration_); }
