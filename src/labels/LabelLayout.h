#pragma once
// The layout of one sheet of labels as typed values: what the stored Barcode5Setup row holds,
// as numbers, fonts and colours. The label window shows and edits it, the renderer lays sheets
// out from it, and the stored row converts to and from it (Barcode5Setup.h).
//
// A new setting is a member here, its stored column beside the others (Barcode5Setup.h and
// its table and conversions in Barcode5Setup.cpp), what the renderer makes of it
// (SheetRenderer.cpp) and its control on the window's form (resources/Barcode5Form.ui,
// LabelLayoutForm.cpp). HACKING.md walks through it.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>

#include "barcode/BarcodeTypes.h"
#include "platform/LogFont.h"

// One of the six strings of a label: where it sits in its cell and how it is written.
struct StringPlacement {
    double h = 0; // mm from the cell's left edge
    double v = 0; // mm from the cell's top edge (string 3: of its first line)
    ControlFont font;
    bool operator==(const StringPlacement&) const = default;
};

struct LabelLayout {
    std::string barcode;     // the sample value the window shows (active code page)
    ControlFont barcodeFont; // of the value line under the bars
    int height = 0;          // bar height, whole mm
    int code = 0;            // entry of the type list (LabelLists.h); -1: none chosen
    bool display = false;    // the value line under the bars
    double horizontal = 0;   // the symbol's top-left corner from the cell's, mm
    double vertical = 0;
    std::array<StringPlacement, 6> strings;
    double space3 = 0; // between the tops of string 3's lines, mm

    int pageSize = 0;                     // entry of the paper list (LabelLists.h); -1: none chosen
    double pageHeight = 0, pageWidth = 0; // mm; the page of the custom entry
    int pageNo = 0;                       // copies printed of each sheet
    double top = 0, left = 0;             // where the cells start, mm
    double right = 0, bottom = 0;         // the other margins, for the setting wizard
    double cellHeight = 0, cellWidth = 0; // the labels' size, mm
    // From one label's top (left) edge to the next one's, mm; 0: the cell's size, labels touch.
    double vPitch = 0, hPitch = 0;
    int col = 0, row = 0; // cells across and down
    bool printBarcode = false, printString = false;

    int printer = -1;          // entry of the printer list; -1: none
    std::string printerName;   // active code page; empty: none
    int barWidthReduction = 0; // micrometres taken from every bar
    // The narrow module (a 2D symbol's module), mm; 0: one unit of 1/96 inch for bars and a
    // 2D symbol as tall as `height`, as layouts were before the module could be chosen.
    double moduleWidth = 0;

    bool operator==(const LabelLayout&) const = default;
};

// The font a new label window gives text n: 0 the value line, 1..6 the strings.
ControlFont initialTextFont(int n);

// The layout a new label window shows (and a new database stores): A4, 10 rows of 3 cells of
// 63.33 x 26.7 mm, Code 128B 10 mm high at 5 / 12 mm, the strings at their initial offsets,
// and no printer named, which is the system's default printer.
LabelLayout initialLayout();

// The symbology of a layout's type entry; none when no entry is chosen.
std::optional<TBarcodeType> barcodeTypeOf(const LabelLayout& layout);

// The sheet's geometry as the renderer uses it, mm.
struct SheetLayout {
    std::optional<double> pageWidth, pageHeight; // none: no paper chosen, the page keeps its size
    int rows = 0, cols = 0;
    double cellWidth = 0, cellHeight = 0;
    double hPitch = 0, vPitch = 0; // from cell to cell; 0: the cell's size
    bool roll = false;             // one row of labels a page

    double pitchX() const { return hPitch > 0 ? hPitch : cellWidth; }
    double pitchY() const { return vPitch > 0 ? vPitch : cellHeight; }
};

// A roll's page is one row of `col` labels: as wide as the left margin, the labels with their
// pitch and the right margin, and as high as the top margin, one vertical pitch (or the cell
// height) and the bottom margin.
SheetLayout sheetLayoutOf(const LabelLayout& layout);

// The labels one page (a sheet, or a roll's row) holds.
int labelsPerSheet(const LabelLayout& layout);

// The settings that can make a sheet impossible.
enum class LayoutField { pageWidth, pageHeight, row, col, cellHeight, cellWidth, hPitch, vPitch };
// The stored column of a field, as layout files name it.
const char* layoutFieldName(LayoutField field);

// A layout that cannot lay out a sheet. The message is meant for the user; the field is the
// one to correct.
class ESheetLayoutError : public std::runtime_error {
public:
    ESheetLayoutError(const std::string& message, LayoutField field) : std::runtime_error(message), field_(field) {}
    LayoutField field() const { return field_; }

private:
    LayoutField field_;
};

constexpr double kMinCellMm = 1;
constexpr long long kMaxCellsPerSheet = 10000;

// Fails with ESheetLayoutError unless the layout can be laid out: a page of positive size,
// at least one row and one column, at most kMaxCellsPerSheet cells and cells of at least
// kMinCellMm each way. Absurd numbers are refused here rather than left to build a sheet
// of millions of objects. A pitch is 0 or at least its cell's size (labels never overlap);
// a roll has 1 to kMaxRollColumns labels across.
void requireSheetLayout(const SheetLayout& layout);
void requireSheetLayout(const LabelLayout& layout);
