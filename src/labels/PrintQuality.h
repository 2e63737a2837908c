#pragma once
// What the chosen printer makes of a layout's symbols: the bar width reduction the layout
// asks for, and the narrow module (for EAN/UPC the magnification) the printer will print.
#include <optional>
#include <stdexcept>
#include <string>

#include "barcode/BarcodeTypes.h"

// A bar width reduction that is not a whole number of micrometres in range. The message is
// meant for the user (active code page).
class EBarWidthReductionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kMaxBarWidthReduction = 999; // micrometres

// The bar width reduction typed in the label window, in micrometres: a whole number from 0
// to kMaxBarWidthReduction, or EBarWidthReductionError.
int barWidthReductionOf(const std::string& text);

struct ModuleReport {
    double moduleMm = 0.0; // as it prints: whole dots when the printer's resolution is known
    int dots = 0;          // dots per module; 0 when the resolution is not known
    int dpi = 0;
    bool retail = false;   // EAN/UPC, which have a magnification
    int magnification = 0; // percent of the 0.330 mm nominal module
    int lowest = 0;        // the least GS1 allows: 80 %, 75 % on thermal printers
    bool tooSmall = false;
};

// The report of a symbol whose narrow module is `moduleMm` on the page, for a printer of
// `dpi` dots per inch (0: not known) that is or is not a thermal label printer.
ModuleReport moduleReport(TBarcodeType type, double moduleMm, int dpi, bool thermal);

// EAN/UPC and their add-ons: the symbologies with a magnification.
bool isRetail(TBarcodeType type);

// The smallest narrow module (mm, to 3 decimals) that gives an EAN/UPC symbol the 80 % that
// GS1 asks of general printing, in whole dots of a printer of `dpi` (0: not known, the exact
// 80 % module).
double smallestModuleFor80(int dpi);

// The lowest magnification the check before printing holds a layout's EAN/UPC symbols to on
// that printer (thermal: 75 %, else 80 %); 0, no check, for a layout whose module was never
// chosen, so that layouts from before the choice print as they always have.
int lowestMagnificationOf(double moduleWidth, bool thermal);

// The module of a two-dimensional symbol of `type` carrying `value` (active code page) when
// the height box says `heightText` (whole mm, truncated to 1/96 inch like every symbol's
// height); nothing when the height is not a number or the value does not fit the symbol.
std::optional<double> matrixModuleMm(TBarcodeType type, const std::string& value, const std::string& heightText);

// The report of a label sheet's symbols: of type entry `code` (-1: none, which draws the
// symbol's own type), whose narrow module (2D: module) is `moduleWidth` mm; for a module never
// chosen (0) one unit of 1/96 inch, and a 2D symbol's module follows from `value` and
// `heightText`. Nothing when that module cannot be known.
struct PrinterDots;
std::optional<ModuleReport> sheetModuleReport(int code, const std::string& value, const std::string& heightText,
                                              double moduleWidth, const PrinterDots& printer);

// The module width typed in the label window, mm: 0 (as before it could be chosen) or
// kMinModuleWidth to kMaxModuleWidth; EModuleWidthError otherwise.
class EModuleWidthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
constexpr double kMinModuleWidth = 0.05;
constexpr double kMaxModuleWidth = 10;
double moduleWidthOf(const std::string& text);

// The label window's lines (active code page): the module in mm and dots, and for EAN/UPC
// the magnification, with the limit it falls below (empty for other symbologies).
std::string moduleLine(const ModuleReport& report);
std::string magnificationLine(const ModuleReport& report);
