#pragma once
// The label window: shows and edits the layout of one sheet of labels, previews it and
// prints it. What it does besides showing lives in plain classes it hands its controls' texts
// to: the renderer, the printer list, the start cells, the module report, the sample picture.
#include "labels/LabelLayout.h"
#include "labels/LabelText.h"
#include "labels/PrinterCalibration.h"
#include "labels/PrinterChoice.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/Convert.h"
#include "platform/LogFont.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrintTarget;
struct PrinterDots;
class TGmPageModel;
namespace Ui {
class TBarcode5Form;
}

// A box whose text does not convert: the conversion message, and the box to correct.
class EControlConvertError : public EConvertError {
public:
    EControlConvertError(const EConvertError& error, QWidget* control) : EConvertError(error), control_(control) {}
    QWidget* control() const { return control_; }

private:
    QWidget* control_;
};

// Its controls are its own: commands go through the members below, and tests find the
// controls by their object names.
class TBarcode5Form : public QDialog {
    Q_OBJECT
public:
    // The controls of the text fonts: 0 the barcode's human-readable text, 1..6 the strings.
    static constexpr int kTextControls = 7;

    explicit TBarcode5Form(QWidget* parent = nullptr);
    ~TBarcode5Form() override;

    // The layout in the controls (LabelLayoutForm.cpp). A printer the layout names is found
    // by its name.
    void showLayout(const LabelLayout& layout);
    // The layout the controls hold. Fails with EControlConvertError for the first numeric box
    // that holds no number (`toStore`: or one its stored field cannot hold),
    // EBarWidthReductionError for a bar width reduction out of range (a module width out of
    // range is an EControlConvertError of its box), and ESheetLayoutError
    // for a layout that cannot lay out a sheet.
    LabelLayout readLayout(bool toStore = true) const;
    // The box of a layout field.
    QWidget* fieldControl(LayoutField field) const;

    // The labels of a print run's sheet, laid out by "預覽" in place of the boxes' own values;
    // each rendering leaves the last label it placed in the boxes.
    void setSheetLabels(std::vector<LabelText> labels) { sheetLabels_ = std::move(labels); }
    // One label's barcode and strings in the boxes.
    void showLabelText(const LabelText& label);
    // The copies of each sheet "列印 F11" prints; EConvertError when the box holds no number.
    int copyCount() const;

    // Fonts of the text controls.
    const ControlFont& textFont(int n) const { return fonts_[n]; }
    void setTextFont(int n, const ControlFont& font);

    // Page fields editable and white for "自定", read-only and silver otherwise.
    void applyPaperEditability();

    // Event handlers.
    void pageSizeChange();
    void codeChange();
    void fontButtonClick() { chooseTextFont(0); }
    void string1FClick() { chooseTextFont(1); }
    void string2FClick() { chooseTextFont(2); }
    void string3FClick() { chooseTextFont(3); }
    void string4FClick() { chooseTextFont(4); }
    void string5FClick() { chooseTextFont(5); }
    void string6FClick() { chooseTextFont(6); }
    void saveBarcodeButtonClick();
    // The layout in the controls, with the chosen printer's calibration, to a layout file and
    // back (LayoutFileCommands.cpp); an imported layout is stored as any edit, when the
    // window closes.
    void exportLayoutActionExecute();
    void importLayoutActionExecute();
    void helpActionExecute();
    void cancelActionExecute();
    // Sheet rendering, zoom and printing of the preview (SheetCommands.cpp).
    void refreshClick();
    void zoomInClick();
    void zoomOutClick();
    // The whole sheet in the preview, kept so while the window is resized (Ctrl+0).
    void zoomToFitClick();
    // Checks the preview before it prints it (PreflightDialog lists what is wrong).
    void printActionExecute();
    // How the last rendering laid the preview's sheet out.
    const RenderedSheet& renderedSheet() const { return renderedSheet_; }
    // The sheet the preview shows, as it prints.
    const TGmPageModel& previewModel() const;
    // The printer list and what goes with the chosen printer.
    const PrinterChoice& printers() const { return printers_; }
    // The setting wizard over the sheet fields (WizardCommand.cpp); afterwards the strings
    // its cells leave outside the first label are named in a message.
    void settingButtonClick();
    // Shows the module and magnification the chosen printer will print (ModuleInfoCommand.cpp).
    void updateModuleInfo();

    // Where "列印 F11" prints (PrintTargetCommands.cpp): the chosen printer with the
    // calibration in the window's fields, or a PDF file asked for now (none: cancelled).
    std::unique_ptr<PrintTarget> chooseTarget();
    // Prints the preview pageNo times, the count read anew before each pass.
    void printPreviewTo(PrintTarget& target);

    // The used cells of a half-used first sheet, for one run (StartPositionCommands.cpp).
    const UsedCells& usedCells() const { return usedCells_; }
    void setUsedCells(const UsedCells& used);
    void startPositionChange();
    void previewCellClick(const QPointF& mm);

    // Printer calibrations (PrintTargetCommands.cpp): the chosen printer's shows in the
    // window's fields; edits are kept per printer until the settings are written back.
    void setStoredCalibrations(const std::map<std::string, PageCalibration>& stored);
    // Every printer's calibration as edited. ECalibrationError names the printer whose field
    // is not one; that printer is then chosen, so that its fields show.
    std::map<std::string, PageCalibration> editedCalibrations();
    void calibrationPageButtonClick();

    // However the window is closed (Esc, "取消 Esc", the close box), settings that could not
    // be stored keep it open: the message shows and the focus goes into the box to correct.
    void done(int result) override;

protected:
    // The preview grows with the window; the controls under it follow (WindowSizeCommands.cpp).
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* textControl(int n) const;
    LabelText sampleText() const;
    void chooseTextFont(int n);
    bool settingsCanBeStored();
    void focusBox(QWidget* control);
    void reportFitFailure(const std::string& message);
    void connectSheetCommands();
    void connectModuleInfo();
    void connectPrintTargets();
    void connectStartPosition();
    void connectWindowSize();
    void showPrinterList();
    CalibrationTexts calibrationFields() const;
    void showCalibration();
    PageCalibration chosenCalibration();
    void markUsedCells();
    void nameStringsOutside();

    std::unique_ptr<Ui::TBarcode5Form> ui;
    std::optional<std::vector<LabelText>> sheetLabels_;
    std::array<ControlFont, kTextControls> fonts_;
    PrinterChoice printers_;
    UsedCells usedCells_;
    RenderedSheet renderedSheet_;
    LabelLayout renderedLayout_; // what the preview's sheet was laid out from

    enum class Follow { grow, bottom, rightAndBottom };
    struct Follower {
        QWidget* widget;
        QRect designed;
        Follow follow;
    };
    QSize designedSize_;
    std::vector<Follower> followers_;
};
