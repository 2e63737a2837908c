#pragma once
// The sheets of a run that prints directly, each rendered once into a page of its own and
// checked before the first of them prints: the pages printed are the pages checked.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "labels/LabelLayout.h"
#include "labels/LabelText.h"
#include "labels/Preflight.h"
#include "platform/PageModel.h"

class UsedCells;
struct PrinterDots;

class CheckedSheets {
public:
    // `measure` sizes texts as they print; `printer` is what the printer says of its dots.
    CheckedSheets(const LabelLayout& layout, TGmTextMeasure measure, const PrinterDots& printer);

    // Renders the next sheet's labels (the `used` cells of a half-used sheet stay empty) and
    // checks the page.
    void add(std::span<const LabelText> labels, const UsedCells& used);

    std::size_t size() const { return pages_.size(); }
    const TGmPageModel& page(std::size_t sheet) const { return *pages_.at(sheet); }
    // What the check found on every sheet so far, sheet by sheet.
    const std::vector<PreflightProblem>& problems() const { return check_.problems(); }

private:
    LabelLayout layout_;
    TGmTextMeasure measure_;
    PreflightCheck check_;
    std::vector<std::unique_ptr<TGmPageModel>> pages_;
};

// A run's sheets of labels (pageLabels), the first leaving `firstSheetUsed` empty, rendered
// and checked.
CheckedSheets checkedSheets(const LabelLayout& layout, const std::vector<std::vector<LabelText>>& sheets,
                            const UsedCells& firstSheetUsed, TGmTextMeasure measure, const PrinterDots& printer);

// The check of a layout's sheets for that printer.
PreflightCheck preflightFor(const LabelLayout& layout, const PrinterDots& printer);
