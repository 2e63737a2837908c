#pragma once
// Lays one sheet of labels out on a page: a grid of row x col cells, each with one barcode and
// up to six strings at fixed offsets from the cell's corner. One plain function from a layout
// and labels to a page model, for the preview, the print run, PDF files, the check before
// printing and `tolvane print` alike; the page built here is the page that gets printed.
#include <span>
#include <string>
#include <vector>

#include "barcode/BarcodeTypes.h"
#include "labels/LabelLayout.h"
#include "labels/LabelText.h"

class TBarcodeSymbol;
class TGmPageModel;
class UsedCells;

// One cell as the rendering laid it out.
struct RenderedCell {
    int index = 0;           // row by row from 0
    double x = 0.0, y = 0.0; // top-left corner, mm
    double width = 0.0, height = 0.0;
    std::string barcode; // the label's barcode as handed over (active code page)
    TBarcodeType type = bcCode128B;
    // Its symbol is on the page. Cells draw at most one symbol each, in cell order, so the
    // n-th symbol of the page is the one of the n-th cell that drew one.
    bool drewSymbol = false;
    // Why its value cannot be drawn (active code page): nothing at all is drawn in the cell.
    std::string refusal;
};

struct RenderedSheet {
    std::vector<RenderedCell> cells; // the cells that hold a label, in order
};

// Clears `page` and lays the labels out on it, one a free cell in cell order (cells row by
// row; the `used` ones stay empty) until the labels or the cells run out. `layout` is one that
// requireSheetLayout passes. A label whose value its symbology refuses (a non-digit in an
// EAN/UPC text, a character Code 93 lacks) leaves its cell empty, says why in its cell, and
// the sheet goes on.
RenderedSheet renderSheet(const LabelLayout& layout, std::span<const LabelText> labels, const UsedCells& used,
                          TGmPageModel& page);

// The same with one label in every free cell: the label window's sample sheet.
RenderedSheet renderSampleSheet(const LabelLayout& layout, const LabelText& sample, const UsedCells& used,
                                TGmPageModel& page);

// The symbol as the layout draws it in every cell, before a cell places and texts it: its
// symbology (the symbol's own when no entry is chosen), bar height, value line and font.
void setUpSheetSymbol(TBarcodeSymbol& symbol, const LabelLayout& layout);

// Millimetres to the barcode's whole 1/96-inch units, truncated toward zero; lengths beyond
// about 260 m stop there.
int mmToBarcodeUnits(double mm);

// The lines of a memo text (CR LF, LF or CR between them; a final break starts no line).
std::vector<std::string> memoLines(const std::string& text);
