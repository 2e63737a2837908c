#pragma once
// The printers installed in the system, as the printer service lists them (outsideWorld()).
#include <string>
#include <vector>

struct PrinterList {
    std::vector<std::string> names; // active code page, in the printer service's order
    int defaultIndex = -1;          // the system's default printer, -1 when it names none
};
