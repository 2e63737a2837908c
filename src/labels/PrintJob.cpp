#include "labels/PrintJob.h"

#include <memory>

#include "labels/LabelLists.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintTarget.h"
#include "labels/SetupTransfer.h"
#include "labels/TBarcode5Form.h"
#include "platform/Convert.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

namespace {

// The user cancelled the file a run would print to.
struct PrintCancelled {};

class WindowSheetActions : public SheetActions {
public:
    explicit WindowSheetActions(TBarcode5Form& window) : window_(window) {}
    void renderSheet() override { window_.refreshClick(); }
    // The sheets printed directly go to one target: a PDF file is asked for once, at the first.
    void printSheet() override
    {
        if (window_.copyCount() > 0) {
            if (!target_ && !(target_ = window_.chooseTarget()))
                throw PrintCancelled{};
            window_.printPreviewTo(*target_);
        }
        window_.setUsedCells({}); // only the first sheet was used before
    }
    void showPreview() override { window_.exec(); }
    void finish()
    {
        if (target_)
            target_->finish();
    }

private:
    TBarcode5Form& window_;
    std::unique_ptr<PrintTarget> target_;
};

} // namespace

PrintRunOutcome runPrintJob(const PrintItemSource& items, StringGrid& selectedGrid, QWidget* owner, UsedCells* start)
{
    if (!hasPrintSelection(items))
        return PrintRunOutcome::NothingToDo;

    auto window = std::make_unique<TBarcode5Form>(owner);
    obtainSetup(*window);
    // A stored layout that cannot lay out a sheet is refused before any label is paged.
    Barcode5Setup layout;
    formToStorableSetup(*window, layout);
    const int labelsPerSheet = layout.row * layout.col;
    // A value a 2D symbol cannot carry stops the run before its first sheet.
    if (layout.printBarcode && layout.code >= 0 && layout.code < kBarcodeTypeCount)
        requireMatrixValues(items, kBarcodeTypes[layout.code].type);
    window->setSourceGrid(&selectedGrid);
    if (start)
        window->setUsedCells(*start);
    const int firstSheetLabels = labelsPerSheet - window->usedCells().countWithin(labelsPerSheet);

    // Every sheet the run prints directly is checked before the first one prints; a run of
    // one sheet is previewed, and the preview's print checks it.
    const PreflightRunResult preflight = preflightPrintRun(
        items, labelsPerSheet, firstSheetLabels, selectedGrid,
        [&](int sheet) {
            if (sheet > 1)
                window->setUsedCells({});
            window->refreshClick();
            return window->renderedSheet();
        },
        window->previewModel(), window->chosenPrinterDots().dpi);
    window->setUsedCells(start ? *start : UsedCells{});
    if (preflight.outcome == PrintRunOutcome::Printed && !confirmPrintDespite(preflight.problems, owner)) {
        window->setSourceGrid(nullptr);
        return PrintRunOutcome::Cancelled;
    }

    WindowSheetActions actions(*window);
    PrintRunOutcome outcome = PrintRunOutcome::NothingToDo;
    try {
        outcome = pageLabels(items, labelsPerSheet, firstSheetLabels, selectedGrid, actions);
    } catch (const PrintCancelled&) {
        return PrintRunOutcome::NothingToDo;
    }
    actions.finish();
    window->setSourceGrid(nullptr);
    if (outcome != PrintRunOutcome::NothingToDo) {
        writeSetupBack(*window);
        if (start)
            start->clear();
    }
    return outcome;
}

void runSettingsCommand(const std::optional<SampleValues>& sample, QWidget* owner, UsedCells* start)
{
    auto window = std::make_unique<TBarcode5Form>(owner);
    obtainSetup(*window);
    if (start)
        window->setUsedCells(*start);
    if (sample)
        window->showSample(*sample);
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
