#pragma once
// The check before every print: every label's value is one its symbology can draw, and draws
// as typed; every symbol with its quiet zone, every string and value line lies inside its
// cell and the paper, with no string over another or over a symbol; every symbol, rasterised
// at the printer's dots exactly as it will print (dot-snapped, bar width reduction taken off,
// the strings over it painted in), scans as its value with a maintained decoder. What will not
// scan as typed, or not print, is an error; what still scans but looks wrong is a warning.
// Plain functions over rendered sheets, free of widgets: the print run, the label window and
// the command line call them alike.
//
// Scanned: Code 128 and EAN-128, Code 39 (full ASCII too), Code 93, interleaved 2 of 5,
// Codabar, EAN-8, EAN-13, UPC-A, UPC-E, QR Code, Data Matrix, GS1 DataMatrix and PDF417.
// Not scanned, for want of a decoder that reads them: MSI, POSTNET, industrial and matrix
// 2 of 5, and the add-ons printed on their own; their values and places are still checked.
// Quiet zones are the symbologies' own (barcode/Symbology.cpp names the standards); a 2D
// symbol's lies on every side.
#include <memory>
#include <string>
#include <vector>

#include "labels/PreflightFinding.h"
#include "labels/SheetRenderer.h"
#include "platform/PageModel.h"

// The resolution symbols are read at when the printer does not tell its own (a PDF file, a
// queue without a resolution): fine enough to stand for the placed geometry.
constexpr int kPreflightFallbackDpi = 600;

// What the layout says of its symbols' module.
struct ModuleChoice {
    // The user chose the module, and the label window shows it as the printer's dots make it:
    // a symbol that the dots widen is then no surprise, only one that leaves its cell.
    bool chosen = false;
    int lowestMagnification = 0; // the percentage an EAN/UPC symbol must print at; 0: not checked
};

class PreflightCheck {
public:
    // `printerDpi`: the resolution of the printer the sheets go to, 0 when it is not known.
    explicit PreflightCheck(int printerDpi, ModuleChoice module = {});
    ~PreflightCheck();
    PreflightCheck(PreflightCheck&&) noexcept;
    PreflightCheck& operator=(PreflightCheck&&) noexcept;

    // Checks page `pageIndex` of `model`, laid out as `sheet` says, as sheet `sheetNumber`,
    // and adds what it finds to problems().
    void checkSheet(const TGmPageModel& model, int pageIndex, const RenderedSheet& sheet, int sheetNumber);

    const std::vector<PreflightProblem>& problems() const { return problems_; }
    // The resolution symbols are rasterised at.
    int readDpi() const;

private:
    void checkPage(const TGmPageModel& model, int pageIndex, const RenderedSheet& sheet, int sheetNumber);

    struct Caches;
    int printerDpi_;
    ModuleChoice module_;
    std::unique_ptr<Caches> caches_;
    std::vector<PreflightProblem> problems_;
};

// The strings and value lines of the sheet's first label whose ink leaves the label or the
// paper, one finding each: what the setting wizard names after it changes the cell size.
std::vector<PreflightProblem> textsOutsideFirstLabel(const TGmPageModel& model, int pageIndex,
                                                     const RenderedSheet& sheet);
