#include "labels/PrintJob.h"

#include <memory>

#include "labels/CheckedSheets.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintSelection.h"
#include "labels/PrintTarget.h"
#include "labels/SetupTransfer.h"
#include "labels/TBarcode5Form.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PrinterResolution.h"

namespace {

// Every sheet pageNo times, one target for the whole run: a PDF file is asked for once.
// False when the user cancelled the file.
bool printSheets(TBarcode5Form& window, const CheckedSheets& sheets, int copies)
{
    if (copies <= 0)
        return true;
    std::unique_ptr<PrintTarget> target = window.chooseTarget();
    if (!target)
        return false;
    for (std::size_t s = 0; s < sheets.size(); ++s)
        printCopies(*target, sheets.page(s), [&] { return copies; });
    target->finish();
    return true;
}

} // namespace

PrintRunOutcome runPrintJob(const PrintSelection& items, QWidget* owner, UsedCells* start)
{
    if (items.empty())
        return PrintRunOutcome::NothingToDo;

    auto window = std::make_unique<TBarcode5Form>(owner);
    obtainSetup(*window);
    // A stored layout that cannot lay out a sheet is refused before any label is paged.
    const LabelLayout layout = window->readLayout();
    // A value a 2D symbol cannot carry stops the run before its first sheet.
    if (const auto type = barcodeTypeOf(layout); type && layout.printBarcode)
        requireMatrixValues(items, *type);
    if (start)
        window->setUsedCells(*start);
    const int perSheet = labelsPerSheet(layout);
    const std::vector<std::vector<LabelText>> sheets =
        pageLabels(items, perSheet, perSheet - window->usedCells().countWithin(perSheet));

    const PrintRunOutcome outcome = outcomeOf(sheets.size());
    if (outcome == PrintRunOutcome::NothingToDo)
        return outcome;
    if (outcome == PrintRunOutcome::Previewed) {
        // The preview's own print checks the sheet it shows.
        window->setSheetLabels(sheets.front());
        window->refreshClick();
        window->exec();
    } else {
        const CheckedSheets checked =
            checkedSheets(layout, sheets, window->usedCells(), qtTextMeasure(), window->printers().printerDots());
        if (!confirmPrintDespite(checked.problems(), owner))
            return PrintRunOutcome::Cancelled;
        if (!printSheets(*window, checked, layout.pageNo))
            return PrintRunOutcome::NothingToDo;
        window->showLabelText(sheets.back().back());
    }
    writeSetupBack(*window);
    if (start)
        start->clear();
    return outcome;
}

void runSettingsCommand(const std::optional<LabelText>& sample, QWidget* owner, UsedCells* start)
{
    auto window = std::make_unique<TBarcode5Form>(owner);
    obtainSetup(*window);
    if (start)
        window->setUsedCells(*start);
    if (sample)
        window->showLabelText(*sample);
    // A stored layout that cannot be rendered must not lock the user out of the window
    // that mends it: the message first, then the window.
    try {
        window->refreshClick();
    } catch (const std::exception&) {
        showErrorReport(exceptionText(std::current_exception()));
    }
    window->exec();
    if (start)
        *start = window->usedCells();
    writeSetupBack(*window);
}
