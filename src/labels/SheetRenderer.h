#pragma once
// Lays one sheet of labels out on the preview page from the label window's boxes: a grid of
// row x col cells, each with one barcode and up to six strings at fixed offsets. The page
// built here is the page that gets printed.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "barcode/BarcodeTypes.h"
#include "platform/Canvas.h"

class StringGrid;
class TBarcodeSymbol;
class TGmPageModel;
class TGmPreview;

// The label window's boxes the rendering reads (and, for the cell values, writes).
enum class SheetBox {
    pageWidth,
    pageHeight,
    top,
    left,
    cellHeight,
    cellWidth,
    row,
    col,
    height,
    horizontal,
    vertical,
    space3,
    barWidthReduction,
    barcode,
    string1,
    string2,
    string3,
    string4,
    string5,
    string6,
    string1H,
    string2H,
    string3H,
    string4H,
    string5H,
    string6H,
    string1V,
    string2V,
    string3V,
    string4V,
    string5V,
    string6V,
};

// The label window as the rendering sees it. Texts are in the active code page.
class SheetForm {
public:
    virtual ~SheetForm() = default;
    virtual std::string boxText(SheetBox box) const = 0;
    // Only the cell values (barcode, string1..string6) are written.
    virtual void setBoxText(SheetBox box, const std::string& text) = 0;
    // Font (with colour) of the barcode box and of string1..string6.
    virtual TFont boxFont(SheetBox box) const = 0;
    virtual int pageSizeIndex() const = 0; // -1: nothing selected
    virtual int codeIndex() const = 0;     // -1: nothing selected
    virtual bool printBarcodeChecked() const = 0;
    virtual bool printStringChecked() const = 0;
    virtual const StringGrid* sourceGrid() const = 0;
    // Cells (numbered row by row from 0) already used on a half-used sheet: they stay empty
    // and the labels go on in the next free cell.
    virtual bool cellUsed(int cell) const
    {
        (void)cell;
        return false;
    }
    virtual TBarcodeSymbol& barcodeSymbol() = 0;
    // The sample value (no hand-over grid) cannot be drawn: tell the user (modal) and, when
    // the window is on screen, empty the barcode box and focus it.
    virtual void reportFitFailure(const std::string& message) = 0;
};

// The preview's page as the rendering uses it.
class SheetPage {
public:
    virtual ~SheetPage() = default;
    virtual void BeginUpdate() = 0; // nested; repaints once at the outermost EndUpdate
    virtual void EndUpdate() = 0;
    virtual void Clear() = 0;                                    // leaves one empty page to draw on
    virtual void SetPageSizeMm(double width, double height) = 0; // portrait
    virtual TGmCanvas& Canvas() = 0;
};

// The preview control's page.
class PreviewSheetPage : public SheetPage {
public:
    explicit PreviewSheetPage(TGmPreview& preview) : preview_(preview) {}
    void BeginUpdate() override;
    void EndUpdate() override;
    void Clear() override;
    void SetPageSizeMm(double width, double height) override;
    TGmCanvas& Canvas() override;

private:
    TGmPreview& preview_;
};

// A page model of its own, for sheets rendered without a window.
class ModelSheetPage : public SheetPage {
public:
    explicit ModelSheetPage(TGmPageModel& model) : model_(model) {}
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Clear() override;
    void SetPageSizeMm(double width, double height) override;
    TGmCanvas& Canvas() override;

private:
    TGmPageModel& model_;
};

// The barcode object as the label window's layout sets it up; the rendering moves it and
// changes its type, text and height per cell.
void setUpSheetSymbol(TBarcodeSymbol& symbol);

// A layout that cannot lay out a sheet. The message is meant for the user; the box is the
// one to correct.
class ESheetLayoutError : public std::runtime_error {
public:
    ESheetLayoutError(const std::string& message, SheetBox box) : std::runtime_error(message), box_(box) {}
    SheetBox box() const { return box_; }

private:
    SheetBox box_;
};

// The sheet's geometry as the rendering will use it, mm.
struct SheetLayout {
    std::optional<double> pageWidth, pageHeight; // none: no paper chosen, the page keeps its size
    int rows = 0, cols = 0;
    double cellWidth = 0, cellHeight = 0;
};

constexpr double kMinCellMm = 1;
constexpr long long kMaxCellsPerSheet = 10000;

// Fails with ESheetLayoutError unless the layout can be laid out: a page of positive size,
// at least one row and one column, at most kMaxCellsPerSheet cells and cells of at least
// kMinCellMm each way. Absurd numbers are refused here rather than left to build a sheet
// of millions of objects.
void requireSheetLayout(const SheetLayout& layout);

// Millimetres to the barcode's whole 1/96-inch units, truncated toward zero; lengths beyond
// about 260 m stop there.
int mmToBarcodeUnits(double mm);

// The lines of a memo text (CR LF, LF or CR between them; a final break starts no line).
std::vector<std::string> memoLines(const std::string& text);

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

// Builds the sheet (the label window's "預覽"). A box that must hold a number but does not
// fails with the conversion error (the bar width reduction with EBarWidthReductionError);
// cells drawn before it stay. A layout that requireSheetLayout refuses fails with
// ESheetLayoutError on the cleared page, before any cell is drawn. A label whose value its
// symbology refuses (a non-digit in an EAN/UPC text, a character Code 93 lacks) leaves its
// cell empty and the sheet goes on; without a hand-over grid the sample value is reported
// through the form once.
RenderedSheet renderSheet(SheetForm& form, SheetPage& page);
