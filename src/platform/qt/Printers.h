#pragma once
// The printers installed in the system, as the label window lists them.
#include <string>
#include <vector>

struct PrinterList {
    std::vector<std::string> names; // active code page, in the printer service's order
    int defaultIndex = -1;          // the system's default printer, -1 when it names none
};

// The printer service's list (CUPS), asked of the outside world in place.
PrinterList installedPrinters();
