// The label window's sheet commands: "預覽" (render the sheet), "放大"/"縮小" (zoom) and
// "列印 F11" (print the preview pageNo times).
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QAction>
#include <QGuiApplication>
#include <QMessageBox>

#include "barcode/MatrixCodes.h"
#include "labels/CheckedSheets.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintTarget.h"
#include "labels/SheetRenderer.h"
#include "platform/Convert.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

namespace {

constexpr int kMaxZoom = 200;
constexpr int kZoomOutFloor = 10; // zoom-out only works above this

// The hour-glass while the sheet is built, restored on every way out.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void TBarcode5Form::connectSheetCommands()
{
    ui->GmPreview1->SetMaxZoom(kMaxZoom);
    // The window opens showing the whole sheet, and keeps showing it as it is resized.
    ui->GmPreview1->FitPage();
    connect(ui->refresh, &QPushButton::clicked, this, [this] { refreshClick(); });
    connect(ui->zoomIn, &QPushButton::clicked, this, [this] { zoomInClick(); });
    connect(ui->zoomOut, &QPushButton::clicked, this, [this] { zoomOutClick(); });
    // The zoom keys of other programs: Ctrl++ (also Ctrl+=, the same key unshifted), Ctrl+-
    // and Ctrl+0 for the whole page.
    const auto zoomKeys = [this](QList<QKeySequence> keys, auto handler) {
        auto* action = new QAction(this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
    };
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
             [this] { zoomInClick(); });
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { zoomOutClick(); });
    zoomKeys({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { zoomToFitClick(); });
    connect(ui->printAction, &QAction::triggered, this, [this] { printActionExecute(); });
}

void TBarcode5Form::refreshClick()
{
    LabelLayout layout;
    try {
        layout = readLayout(false);
    } catch (const ESheetLayoutError& e) {
        // No sheet to show; the report that follows returns the focus to the box to correct.
        renderedSheet_ = {};
        ui->GmPreview1->Model().Clear();
        ui->GmPreview1->Refresh();
        focusBox(fieldControl(e.field()));
        throw;
    }
    {
        BusyCursor busy;
        TGmPreview& preview = *ui->GmPreview1;
        renderedLayout_ = layout;
        renderedSheet_ = sheetLabels_ ? renderSheet(layout, *sheetLabels_, usedCells_, preview.Model())
                                      : renderSampleSheet(layout, sampleText(), usedCells_, preview.Model());
        preview.Refresh();
    }
    const std::vector<RenderedCell>& cells = renderedSheet_.cells;
    if (sheetLabels_ && !cells.empty())
        showLabelText((*sheetLabels_)[cells.size() - 1]);
    // Every cell shows the sample value: one message says it.
    if (!sheetLabels_ && !cells.empty() && !cells.front().refusal.empty())
        reportFitFailure(cells.front().refusal);
    // A 2D symbol's module follows the height and the value just drawn.
    if (const auto type = barcodeTypeOf(layout); type && isMatrixType(*type))
        updateModuleInfo();
    markUsedCells();
}

void TBarcode5Form::reportFitFailure(const std::string& message)
{
    QMessageBox::information(this, windowTitle(), toQString(message), QMessageBox::Ok);
    // During a print run the window is hidden and its box is left alone.
    if (isVisible()) {
        ui->barcode->clear();
        ui->barcode->setFocus();
    }
}

void TBarcode5Form::zoomInClick()
{
    TGmPreview& preview = *ui->GmPreview1;
    preview.SetZoom(preview.Zoom() + preview.ZoomIncrement());
}

void TBarcode5Form::zoomOutClick()
{
    TGmPreview& preview = *ui->GmPreview1;
    if (preview.Zoom() > kZoomOutFloor)
        preview.SetZoom(preview.Zoom() - preview.ZoomIncrement());
}

void TBarcode5Form::zoomToFitClick() { ui->GmPreview1->FitPage(); }

const TGmPageModel& TBarcode5Form::previewModel() const { return ui->GmPreview1->Model(); }

void TBarcode5Form::printActionExecute()
{
    // A copy count that is no number fails before a file is asked for; none asks for nothing.
    if (copyCount() <= 0)
        return;
    PreflightCheck check = preflightFor(renderedLayout_, printers_.printerDots());
    check.checkSheet(previewModel(), 0, renderedSheet_, 1);
    if (!confirmPrintDespite(check.problems(), this))
        return;
    std::unique_ptr<PrintTarget> target = chooseTarget();
    if (!target)
        return;
    printPreviewTo(*target);
    target->finish();
}
