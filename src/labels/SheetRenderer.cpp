#include "labels/SheetRenderer.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <optional>

#include "barcode/Barcode.h"
#include "labels/EanFit.h"
#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "labels/ValueRefusal.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/StringGrid.h"
#include "platform/qt/PreviewWidget.h"

namespace {

// The hour-glass while the sheet is built, restored on every way out.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

class UpdateBracket {
public:
    explicit UpdateBracket(SheetPage& page) : page_(page) { page_.BeginUpdate(); }
    ~UpdateBracket() { page_.EndUpdate(); }

private:
    SheetPage& page_;
};

double number(const SheetForm& form, SheetBox box) { return StrToFloat(form.boxText(box)); }

constexpr SheetBox kCellValueBoxes[7] = {SheetBox::barcode, SheetBox::string1, SheetBox::string2, SheetBox::string3,
                                         SheetBox::string4, SheetBox::string5, SheetBox::string6};

struct OneLineString {
    SheetBox text, h, v;
};
constexpr OneLineString kOneLineBefore[] = {{SheetBox::string1, SheetBox::string1H, SheetBox::string1V},
                                            {SheetBox::string2, SheetBox::string2H, SheetBox::string2V}};
constexpr OneLineString kOneLineAfter[] = {{SheetBox::string4, SheetBox::string4H, SheetBox::string4V},
                                           {SheetBox::string5, SheetBox::string5H, SheetBox::string5V},
                                           {SheetBox::string6, SheetBox::string6H, SheetBox::string6V}};

void drawOneLine(SheetForm& form, TGmCanvas& canvas, const OneLineString& s, double x0, double y0)
{
    canvas.Font = form.boxFont(s.text);
    canvas.TextOutLeft(x0 + number(form, s.h), y0 + number(form, s.v), form.boxText(s.text), gmMillimeters);
}

void drawStrings(SheetForm& form, TGmCanvas& canvas, double x0, double y0)
{
    for (const auto& s : kOneLineBefore)
        drawOneLine(form, canvas, s, x0, y0);

    canvas.Font = form.boxFont(SheetBox::string3);
    const double space = number(form, SheetBox::space3);
    const std::vector<std::string> lines = memoLines(form.boxText(SheetBox::string3));
    for (std::size_t l = 0; l < lines.size(); ++l)
        canvas.TextOutLeft(x0 + number(form, SheetBox::string3H),
                           y0 + number(form, SheetBox::string3V) + static_cast<double>(l) * space, lines[l],
                           gmMillimeters);

    for (const auto& s : kOneLineAfter)
        drawOneLine(form, canvas, s, x0, y0);
}

// Draws the cell's symbol, or tells why its value cannot be drawn (then nothing is drawn).
std::optional<std::string> drawBarcode(SheetForm& form, TGmCanvas& canvas, double x0, double y0)
{
    TBarcodeSymbol& symbol = form.barcodeSymbol();
    symbol.SetText(form.boxText(SheetBox::barcode));
    if (const EanFitRule* rule = eanFitRule(symbol.Typ())) {
        auto fitted = fitEanText(symbol.Typ(), symbol.Text(), symbol.CheckSumMethod());
        if (!fitted)
            return codepage::msg(rule->message);
        symbol.SetText(*fitted);
    }
    symbol.SetLeft(mmToBarcodeUnits(x0 + number(form, SheetBox::horizontal)));
    symbol.SetTop(mmToBarcodeUnits(y0 + number(form, SheetBox::vertical)));
    symbol.SetBarWidthReduction(barWidthReductionOf(form.boxText(SheetBox::barWidthReduction)));
    try {
        symbol.DrawBarcode(canvas);
    } catch (const EBarcodeError& e) {
        return valueRefusalText(symbol.Typ(), e);
    }
    return std::nullopt;
}

} // namespace

void PreviewSheetPage::BeginUpdate() { preview_.BeginUpdate(); }
void PreviewSheetPage::EndUpdate() { preview_.EndUpdate(); }
void PreviewSheetPage::Clear() { preview_.Clear(); }
void PreviewSheetPage::SetPageSizeMm(double width, double height)
{
    preview_.SetCustomPageSize(width, height, gmMillimeters);
}
TGmCanvas& PreviewSheetPage::Canvas() { return preview_.Canvas(); }

void ModelSheetPage::Clear() { model_.Clear(); }
void ModelSheetPage::SetPageSizeMm(double width, double height)
{
    model_.SetCustomPageSize(width, height, gmMillimeters);
}
TGmCanvas& ModelSheetPage::Canvas() { return model_.Canvas(); }

void setUpSheetSymbol(TBarcodeSymbol& symbol)
{
    symbol.SetTop(0);
    symbol.SetLeft(0);
    symbol.SetHeight(100);
    symbol.SetAngle(0);
    symbol.SetModul(1);
    symbol.SetRatio(2.0);
    symbol.SetShowTextPosition(stpBottomCenter);
    symbol.SetCheckSumMethod(csmModulo10);
    symbol.SetCheckSum(false);
}

void requireSheetLayout(const SheetLayout& layout)
{
    const auto refuse = [](const char* utf8, SheetBox box) { throw ESheetLayoutError(codepage::msg(utf8), box); };
    const auto positive = [](const std::optional<double>& mm) { return !mm || (std::isfinite(*mm) && *mm > 0); };
    if (!positive(layout.pageHeight))
        refuse("紙張的高度和寬度必須是大於 0 的數值.", SheetBox::pageHeight);
    if (!positive(layout.pageWidth))
        refuse("紙張的高度和寬度必須是大於 0 的數值.", SheetBox::pageWidth);
    // Checked one by one: two negative counts multiply to a positive number of labels.
    if (layout.rows < 1)
        refuse("列數和行數必須是大於 0 的整數.", SheetBox::row);
    if (layout.cols < 1)
        refuse("列數和行數必須是大於 0 的整數.", SheetBox::col);
    const long long cells = static_cast<long long>(layout.rows) * layout.cols;
    if (cells > kMaxCellsPerSheet)
        throw ESheetLayoutError(codepage::fromUtf8("每頁最多只能有 " + std::to_string(kMaxCellsPerSheet) +
                                                   " 個單元, 現在是 " + std::to_string(cells) + " 個 (行數 × 列數)."),
                                layout.rows >= layout.cols ? SheetBox::row : SheetBox::col);
    // The negated comparisons refuse NaN too.
    if (!(layout.cellHeight >= kMinCellMm))
        refuse("單元的高度和寬度必須至少是 1 mm.", SheetBox::cellHeight);
    if (!(layout.cellWidth >= kMinCellMm))
        refuse("單元的高度和寬度必須至少是 1 mm.", SheetBox::cellWidth);
}

int mmToBarcodeUnits(double mm)
{
    // Far off any paper (about 260 m) yet well inside int: an absurd offset typed into a box
    // puts the symbol off the page instead of overflowing the conversion.
    constexpr double kFarOff = 1e6;
    const double units = mm / 25.4 * 96.0;
    if (std::isnan(units))
        return 0;
    if (std::abs(units) > kFarOff)
        return units < 0 ? -static_cast<int>(kFarOff) : static_cast<int>(kFarOff);
    // A hair of slack so that a length meant to be whole (25.4 mm) is not cut to one unit
    // less by binary rounding; real fractions are far larger than this.
    return static_cast<int>(std::trunc(units + (units < 0 ? -1e-9 : 1e-9)));
}

std::vector<std::string> memoLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

RenderedSheet renderSheet(SheetForm& form, SheetPage& page)
{
    TBarcodeSymbol& symbol = form.barcodeSymbol();
    symbol.SetHeight(mmToBarcodeUnits(StrToInt(form.boxText(SheetBox::height))));
    const int code = form.codeIndex();
    if (code >= 0 && code < kBarcodeTypeCount)
        symbol.SetTyp(kBarcodeTypes[code].type);

    BusyCursor busy;
    UpdateBracket bracket(page);
    page.Clear();

    SheetLayout layout;
    const int paper = form.pageSizeIndex();
    if (paper == kCustomPaper) {
        layout.pageWidth = number(form, SheetBox::pageWidth);
        layout.pageHeight = number(form, SheetBox::pageHeight);
    } else if (paper >= 0 && paper < kPaperCount) {
        layout.pageWidth = kPapers[paper].width;
        layout.pageHeight = kPapers[paper].height;
    }
    layout.rows = StrToInt(form.boxText(SheetBox::row));
    layout.cols = StrToInt(form.boxText(SheetBox::col));
    layout.cellWidth = number(form, SheetBox::cellWidth);
    layout.cellHeight = number(form, SheetBox::cellHeight);
    requireSheetLayout(layout);
    if (layout.pageWidth)
        page.SetPageSizeMm(*layout.pageWidth, *layout.pageHeight);

    const int rows = layout.rows;
    const int cols = layout.cols;
    TGmCanvas& canvas = page.Canvas();
    // Strings are painted without a background: one lying over a symbol must not cover bars.
    canvas.Brush.Style = bsClear;
    const StringGrid* grid = form.sourceGrid();
    RenderedSheet sheet;
    int label = 0; // the grid row of the next free cell
    for (int k = 0; k < rows * cols; ++k) {
        if (form.cellUsed(k))
            continue;
        if (grid) {
            if (label >= grid->rowCount())
                break;
            for (int c = 0; c < 7; ++c)
                form.setBoxText(kCellValueBoxes[c], grid->cell(c, label));
            ++label;
        }
        const int i = k / cols, j = k % cols;
        RenderedCell& cell = sheet.cells.emplace_back();
        cell.index = k;
        cell.x = number(form, SheetBox::left) + j * number(form, SheetBox::cellWidth);
        cell.y = number(form, SheetBox::top) + i * number(form, SheetBox::cellHeight);
        cell.width = layout.cellWidth;
        cell.height = layout.cellHeight;
        cell.barcode = form.boxText(SheetBox::barcode);
        cell.type = symbol.Typ();
        if (form.printBarcodeChecked()) {
            if (auto refusal = drawBarcode(form, canvas, cell.x, cell.y))
                cell.refusal = std::move(*refusal);
            else
                cell.drewSymbol = true;
        }
        // A label whose barcode cannot be drawn gets nothing: its texts alone would pass for a label.
        if (cell.refusal.empty() && form.printStringChecked())
            drawStrings(form, canvas, cell.x, cell.y);
    }
    // Every cell shows the sample value: one message says it.
    if (!grid && !sheet.cells.empty() && !sheet.cells.front().refusal.empty())
        form.reportFitFailure(sheet.cells.front().refusal);
    return sheet;
}
