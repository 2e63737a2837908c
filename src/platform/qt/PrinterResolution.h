#pragma once
// What the printer service says of a queue's dots: its resolution as jobs will be printed
// (the queue's default or the user's own default for it) and whether it is a label printer.
#include <string>

struct PrinterDots {
    int dpi = 0;          // 0 when the queue does not say
    bool thermal = false; // a label printer (direct thermal or thermal transfer)
};

// The queue of that name (active code page), or the system's default printer for an empty
// name. A queue the service does not know, or a service that is down, gives {0, false}.
PrinterDots printerDots(const std::string& printerName);

// Whether a make-and-model names a thermal label printer.
bool isThermalLabelPrinter(const std::string& makeAndModel);
