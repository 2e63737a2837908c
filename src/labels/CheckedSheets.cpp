/*
 * Builds the sheets of a direct print run. Each call to add renders one sheet's labels into a new
 * page model that the object owns, then runs the shared preflight check over that page. The check
 * is set up once from the layout and the printer, so its problems pile up sheet by sheet in the
 * order the sheets were added. checkedSheets adds a run's sheets in order and gives only the first
 * its used cells.
 */
#include "labels/CheckedSheets.h"

#include "labels/PrintQuality.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/qt/PrinterResolution.h"

PreflightCheck preflightFor(const LabelLayout& layout, const PrinterDots& printer)
{
    // The second argument pairs whether a module width is set (0 means the older 1/96-inch unit)
    // with the lowest magnification that lowestMagnificationOf gives for that width on this kind
    // of printer.
    return PreflightCheck(printer.dpi,
                          {layout.moduleWidth > 0, lowestMagnificationOf(layout.moduleWidth, printer.thermal)});
}

CheckedSheets::CheckedSheets(const LabelLayout& layout, TGmTextMeasure measure, const PrinterDots& printer)
    : layout_(layout), measure_(std::move(measure)), check_(preflightFor(layout, printer))
{
}

void CheckedSheets::add(std::span<const LabelText> labels, const UsedCells& used)
{
    auto page = std::make_unique<TGmPageModel>(measure_);
    const RenderedSheet sheet = renderSheet(layout_, labels, used, *page);
    // Sheet numbers start at 1: before the first push pages_ is empty, so the first sheet is
    // checked as sheet 1.
    check_.checkSheet(*page, 0, sheet, static_cast<int>(pages_.size()) + 1);
    // Each page sits behind its own pointer, so a reference returned by page() stays valid when
    // the vector grows.
    pages_.push_back(std::move(page));
}

CheckedSheets checkedSheets(const LabelLayout& layout, const std::vector<std::vector<LabelText>>& sheets,
                            const UsedCells& firstSheetUsed, TGmTextMeasure measure, const PrinterDots& printer)
{
    CheckedSheets checked(layout, std::move(measure), printer);
    for (std::size_t s = 0; s < sheets.size(); ++s)
        checked.add(sheets[s], s == 0 ? firstSheetUsed : UsedCells{});
    return checked;
}
