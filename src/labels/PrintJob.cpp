#include "labels/PrintJob.h"

#include <memory>
#include <optional>

#include "labels/CheckedSheets.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintProgress.h"
#include "labels/PrintSelection.h"
#include "labels/PrintTarget.h"
#include "labels/SetupTransfer.h"
#include "labels/TBarcode5Form.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PrinterResolution.h"

namespace {

// Every sheet pageNo times, one target for the whole run: a PDF file is asked for once. A
// progress dialog shows the sheets going out; its 停止 ends the run once the sheet being
// printed is out (a PDF file then holds the sheets printed). The labels printed, or nothing
// when the user cancelled the file.
std::optional<std::size_t> printSheets(TBarcode5Form& window, const CheckedSheets& sheets,
                                       const std::vector<std::vector<LabelText>>& labels, int copies, QWidget* owner)
{
    if (copies <= 0)
        return 0;
    std::unique_ptr<PrintTarget> target = window.chooseTarget();
    if (!target)
        return std::nullopt;
    PrintProgress progress(sheets.size(), owner);
    std::size_t done = 0;
    for (std::size_t s = 0; s < sheets.size() && progress.startSheet(s + 1); ++s) {
        printCopies(*target, sheets.page(s), [&] { return copies; });
        done += labels[s].size();
        progress.sheetDone(done);
    }
    target->finish();
    if (progress.sheetsDone() < sheets.size())
        outsideWorld().showMessage(stoppedLine(progress.sheetsDone(), sheets.size(), done), owner);
    return done;
}

} // namespace

PrintRunOutcome runPrintJob(const PrintSelection& items, QWidget* owner, UsedCells* start, std::size_t* labelsPrinted)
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
        const std::optional<std::size_t> printed = printSheets(*window, checked, sheets, layout.pageNo, owner);
        if (!printed)
            return PrintRunOutcome::NothingToDo;
        if (labelsPrinted)
            *labelsPrinted = *printed;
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
