#include "labels/SheetRenderer.h"

#include <cmath>
#include <optional>

#include "barcode/Barcode.h"
#include "labels/LabelValueFit.h"
#include "labels/StartPosition.h"
#include "labels/ValueRefusal.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/PageModel.h"

namespace {

void drawStrings(const LabelLayout& layout, const LabelText& label, TGmCanvas& canvas, double x0, double y0)
{
    auto oneLine = [&](int n) {
        const StringPlacement& s = layout.strings[n];
        canvas.Font = canvasFontOf(s.font);
        canvas.TextOutLeft(x0 + s.h, y0 + s.v, label.strings[n], gmMillimeters);
    };
    oneLine(0);
    oneLine(1);

    const StringPlacement& memo = layout.strings[2];
    canvas.Font = canvasFontOf(memo.font);
    const std::vector<std::string> lines = memoLines(label.strings[2]);
    for (std::size_t l = 0; l < lines.size(); ++l)
        canvas.TextOutLeft(x0 + memo.h, y0 + memo.v + static_cast<double>(l) * layout.space3, lines[l], gmMillimeters);

    for (int n = 3; n < 6; ++n)
        oneLine(n);
}

// A symbol that cannot fit across the page cannot print; its bars and dots are not made at
// all, which for a value of thousands of characters would take more memory than a till has.
std::optional<std::string> tooWideFor(TBarcodeSymbol& symbol, double pageWidth)
{
    const double width = symbol.GetWidth() * 25.4 / 96.0;
    if (width <= pageWidth)
        return std::nullopt;
    return codepage::fromUtf8("條碼寬 " + fixedText(width, 1) + " mm, 比紙張的寬度 " + fixedText(pageWidth, 1) +
                              " mm 還寬, 無法列印.");
}

// Draws the cell's symbol, or tells why its value cannot be drawn (then nothing is drawn).
std::optional<std::string> drawBarcode(const LabelLayout& layout, TBarcodeSymbol& symbol, const std::string& value,
                                       TGmCanvas& canvas, double x0, double y0, double pageWidth, bool& tooWide)
{
    FittedValue fitted = fitLabelValue(symbol.Typ(), value, symbol.CheckSumMethod());
    if (!fitted.refusal.empty())
        return std::move(fitted.refusal);
    symbol.SetText(fitted.text);
    symbol.SetLeft(mmToBarcodeUnits(x0 + layout.horizontal));
    symbol.SetTop(mmToBarcodeUnits(y0 + layout.vertical));
    try {
        if (auto refusal = tooWideFor(symbol, pageWidth)) {
            tooWide = true;
            return refusal;
        }
        symbol.DrawBarcode(canvas);
    } catch (const EBarcodeError& e) {
        return valueRefusalText(symbol.Typ(), e);
    }
    return std::nullopt;
}

// `labelAt(n)` is the n-th label to place, or null when there is none.
template <class Labels>
RenderedSheet render(const LabelLayout& layout, Labels labelAt, const UsedCells& used, TGmPageModel& page)
{
    TBarcodeSymbol symbol;
    setUpSheetSymbol(symbol, layout);

    page.Clear();
    const SheetLayout sheet = sheetLayoutOf(layout);
    if (sheet.pageWidth)
        page.SetCustomPageSize(*sheet.pageWidth, *sheet.pageHeight, gmMillimeters);

    TGmCanvas& canvas = page.Canvas();
    // Strings are painted without a background: one lying over a symbol must not cover bars.
    canvas.Brush.Style = bsClear;
    RenderedSheet rendered;
    int placed = 0;
    for (int k = 0; k < sheet.rows * sheet.cols; ++k) {
        if (used.contains(k))
            continue;
        const LabelText* label = labelAt(placed++);
        if (!label)
            break;
        const int i = k / sheet.cols, j = k % sheet.cols;
        RenderedCell& cell = rendered.cells.emplace_back();
        cell.index = k;
        cell.x = layout.left + j * sheet.pitchX();
        cell.y = layout.top + i * sheet.pitchY();
        cell.width = layout.cellWidth;
        cell.height = layout.cellHeight;
        cell.barcode = label->barcode;
        cell.type = symbol.Typ();
        const auto drawn = [&] { return page.Page(page.CurrentPageIndex()).objects.size(); };
        cell.firstObject = drawn();
        if (layout.printBarcode) {
            if (auto refusal = drawBarcode(layout, symbol, label->barcode, canvas, cell.x, cell.y,
                                           page.PageSize().width, cell.tooWide))
                cell.refusal = std::move(*refusal);
            else
                cell.drewSymbol = true;
        }
        cell.stringsFrom = drawn();
        // A label whose barcode cannot be drawn gets nothing: its texts alone would pass for a label.
        if (cell.refusal.empty() && layout.printString)
            drawStrings(layout, *label, canvas, cell.x, cell.y);
        cell.endObject = drawn();
    }
    return rendered;
}

} // namespace

void setUpSheetSymbol(TBarcodeSymbol& symbol, const LabelLayout& layout)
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
    symbol.SetShowText(layout.display ? bcoCode : bcoNone);
    symbol.SetShowTextFont(canvasFontOf(layout.barcodeFont));
    symbol.SetHeight(mmToBarcodeUnits(layout.height));
    if (const auto type = barcodeTypeOf(layout))
        symbol.SetTyp(*type);
    symbol.SetBarWidthReduction(layout.barWidthReduction);
    symbol.SetPageModule(layout.moduleWidth > 0 ? layout.moduleWidth / 25.4 * 96.0 : 0.0);
}

RenderedSheet renderSheet(const LabelLayout& layout, std::span<const LabelText> labels, const UsedCells& used,
                          TGmPageModel& page)
{
    return render(
        layout, [&](int n) { return n < static_cast<int>(labels.size()) ? &labels[n] : nullptr; }, used, page);
}

RenderedSheet renderSampleSheet(const LabelLayout& layout, const LabelText& sample, const UsedCells& used,
                                TGmPageModel& page)
{
    return render(
        layout, [&](int) { return &sample; }, used, page);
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
