/*
 * Builds and checks a label layout's geometry. initialLayout and initialTextFont give a new
 * window's defaults. sheetLayoutOf turns the paper entry, cells and pitches into the renderer's
 * SheetLayout. requireSheetLayout refuses geometry that cannot be laid out, throwing
 * ESheetLayoutError with the field to correct. labelsPerSheet and the LabelLayout overload of
 * requireSheetLayout both go through sheetLayoutOf, so a roll is counted and checked as its single
 * row.
 */
#include "labels/LabelLayout.h"

#include <cmath>
#include <stdexcept>

#include "labels/LabelLists.h"
#include "platform/CodePage.h"

ControlFont initialTextFont(int n)
{
    // Text 0 is the value line and texts 1 to 6 are the strings; any other number throws.
    if (n < 0 || n > 6)
        throw std::out_of_range("no text " + std::to_string(n));
    constexpr int kRegular = 400, kBold = 700;
    LogFont f;
    f.faceName = codepage::msg(n == 0 ? "Arial" : "細明體");
    // Only string 3 is taller (13 against 11), and only string 1 is bold.
    f.height = n == 3 ? -13 : -11;
    f.weight = n == 1 ? kBold : kRegular;
    return {f, wincolor::kWindowText};
}

LabelLayout initialLayout()
{
    LabelLayout l;
    l.barcode = "QUARN-";
    l.barcodeFont = initialTextFont(0);
    l.height = 10;
    // Entry 0 of the type list is Code 128B.
    l.code = 0;
    l.display = true;
    l.horizontal = 5;
    l.vertical = 12;
    // Pairs of h and v in mm for strings 1 to 6: three strings down a column at 5 mm and three at
    // 50 mm, 4 mm apart.
    const double offsets[6][2] = {{5, 0}, {5, 4}, {5, 8}, {50, 4}, {50, 8}, {50, 12}};
    for (int i = 0; i < 6; ++i)
        l.strings[i] = {offsets[i][0], offsets[i][1], initialTextFont(i + 1)};
    l.space3 = 4; // a two-line string 3 readable; databases stored earlier keep their 1 mm
    // Entry 1 of the paper list is A4; the custom page fields get the same 297 x 210 mm.
    l.pageSize = 1;
    l.pageHeight = 297;
    l.pageWidth = 210;
    l.pageNo = 1;
    // The margins and ten 26.7 mm rows make 30.3 + 267 = 297.3 mm, close to A4's height; three
    // 63.33 mm columns and 10 mm margins make 209.99 mm of its width.
    l.top = l.bottom = 15.15;
    l.left = l.right = 10;
    l.cellHeight = 26.7;
    l.cellWidth = 63.33;
    l.col = 3;
    l.row = 10;
    l.printBarcode = l.printString = true;
    return l;
}

std::optional<TBarcodeType> barcodeTypeOf(const LabelLayout& layout)
{
    // An index of -1 (none chosen) or any index past the list gives no type.
    if (layout.code < 0 || layout.code >= kBarcodeTypeCount)
        return std::nullopt;
    return kBarcodeTypes[layout.code].type;
}

SheetLayout sheetLayoutOf(const LabelLayout& layout)
{
    SheetLayout sheet;
    sheet.rows = layout.row;
    sheet.cols = layout.col;
    sheet.cellWidth = layout.cellWidth;
    sheet.cellHeight = layout.cellHeight;
    sheet.hPitch = layout.hPitch;
    sheet.vPitch = layout.vPitch;
    // Example of a roll: left 10, three cols of 63.33 with hPitch 0 and right 10 give a width of
    // 10 + 2 × 63.33 + 63.33 + 10 = 209.99. Top and bottom 15.15 with a cell height of 26.7 give
    // 57 mm.
    if (layout.pageSize == kRollPaper) {
        sheet.roll = true;
        sheet.rows = 1;
        sheet.pageWidth = layout.left + (layout.col - 1) * sheet.pitchX() + layout.cellWidth + layout.right;
        sheet.pageHeight = layout.top + sheet.pitchY() + layout.bottom;
    } else if (layout.pageSize == kCustomPaper) {
        sheet.pageWidth = layout.pageWidth;
        sheet.pageHeight = layout.pageHeight;
    } else if (layout.pageSize >= 0 && layout.pageSize < kPaperCount) {
        sheet.pageWidth = kPapers[layout.pageSize].width;
        sheet.pageHeight = kPapers[layout.pageSize].height;
    }
    return sheet;
}

int labelsPerSheet(const LabelLayout& layout)
{
    const SheetLayout sheet = sheetLayoutOf(layout);
    // For a roll, rows is forced to 1, so a page holds exactly col labels.
    return sheet.rows * sheet.cols;
}

const char* layoutFieldName(LayoutField field)
{
    switch (field) {
    case LayoutField::pageWidth: return "pageWidth";
    case LayoutField::pageHeight: return "pageHeight";
    case LayoutField::row: return "row";
    case LayoutField::col: return "col";
    case LayoutField::cellHeight: return "cellHeight";
    case LayoutField::cellWidth: return "cellWidth";
    case LayoutField::hPitch: return "hPitch";
    case LayoutField::vPitch: return "vPitch";
    }
    // Reached only for a value outside the enum's named ones.
    throw std::logic_error("no such layout field");
}

void requireSheetLayout(const SheetLayout& layout)
{
    const auto refuse = [](const char* utf8, LayoutField field) {
        throw ESheetLayoutError(codepage::msg(utf8), field);
    };
    // An empty size (no paper chosen) passes; a set size must be finite and above 0.
    const auto positive = [](const std::optional<double>& mm) { return !mm || (std::isfinite(*mm) && *mm > 0); };
    // Checked before the page: a roll's page follows from the cells.
    if (layout.roll && (layout.cols < 1 || layout.cols > kMaxRollColumns))
        refuse("捲筒每列必須有 1 到 4 張標籤 (列數).", LayoutField::col);
    if (!positive(layout.pageHeight))
        refuse("紙張的高度和寬度必須是大於 0 的數值.", LayoutField::pageHeight);
    if (!positive(layout.pageWidth))
        refuse("紙張的高度和寬度必須是大於 0 的數值.", LayoutField::pageWidth);
    // Checked one by one: two negative counts multiply to a positive number of labels.
    if (layout.rows < 1)
        refuse("列數和行數必須是大於 0 的整數.", LayoutField::row);
    if (layout.cols < 1)
        refuse("列數和行數必須是大於 0 的整數.", LayoutField::col);
    // Example: 200 rows by 100 cols is 20000 cells, over the limit, and the error names row
    // because rows >= cols; a tie also names row.
    const long long cells = static_cast<long long>(layout.rows) * layout.cols;
    if (cells > kMaxCellsPerSheet)
        throw ESheetLayoutError(codepage::fromUtf8("每頁最多只能有 " + std::to_string(kMaxCellsPerSheet) +
                                                   " 個單元, 現在是 " + std::to_string(cells) + " 個 (行數 × 列數)."),
                                layout.rows >= layout.cols ? LayoutField::row : LayoutField::col);
    // The negated comparisons refuse NaN too.
    if (!(layout.cellHeight >= kMinCellMm))
        refuse("單元的高度和寬度必須至少是 1 mm.", LayoutField::cellHeight);
    if (!(layout.cellWidth >= kMinCellMm))
        refuse("單元的高度和寬度必須至少是 1 mm.", LayoutField::cellWidth);
    // Within a hair: a pitch typed as the cell's size must not be refused for binary rounding.
    constexpr double kSlack = 1e-9;
    // hPitch 0 stands for the cell width. Otherwise the pitch must be finite and at least the
    // width: a pitch of 63.33 on a 63.33 cell passes, 63 is refused, and NaN fails both tests.
    if (!(layout.hPitch == 0 || (layout.hPitch >= layout.cellWidth - kSlack && std::isfinite(layout.hPitch))))
        refuse("標籤的間距必須是 0 (與單元相同) 或不小於單元的寬度和高度.", LayoutField::hPitch);
    if (!(layout.vPitch == 0 || (layout.vPitch >= layout.cellHeight - kSlack && std::isfinite(layout.vPitch))))
        refuse("標籤的間距必須是 0 (與單元相同) 或不小於單元的寬度和高度.", LayoutField::vPitch);
}

// A roll is checked as sheetLayoutOf derives it: one row, and a page computed from the cells and
// margins.
void requireSheetLayout(const LabelLayout& layout) { requireSheetLayout(sheetLayoutOf(layout)); }
