#include "labels/CheckedSheets.h"

#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"

CheckedSheets::CheckedSheets(const LabelLayout& layout, TGmTextMeasure measure, int printerDpi)
    : layout_(layout), measure_(std::move(measure)), check_(printerDpi)
{
}

void CheckedSheets::add(std::span<const LabelText> labels, const UsedCells& used)
{
    auto page = std::make_unique<TGmPageModel>(measure_);
    const RenderedSheet sheet = renderSheet(layout_, labels, used, *page);
    check_.checkSheet(*page, 0, sheet, static_cast<int>(pages_.size()) + 1);
    pages_.push_back(std::move(page));
}

CheckedSheets checkedSheets(const LabelLayout& layout, const std::vector<std::vector<LabelText>>& sheets,
                            const UsedCells& firstSheetUsed, TGmTextMeasure measure, int printerDpi)
{
    CheckedSheets checked(layout, std::move(measure), printerDpi);
    for (std::size_t s = 0; s < sheets.size(); ++s)
        checked.add(sheets[s], s == 0 ? firstSheetUsed : UsedCells{});
    return checked;
}
