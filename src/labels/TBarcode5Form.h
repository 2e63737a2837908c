#pragma once
// The label window: the layout of one sheet of labels, its preview and its commands.
#include "barcode/Barcode.h"
#include "db/quarnBuffer.h"
#include "labels/PrinterCalibration.h"
#include "labels/StartPosition.h"
#include "platform/LogFont.h"
#include "platform/StringGrid.h"

#include "ui_Barcode5Form.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

enum class SheetBox;
class PrintTarget;

// A text control's font as the layout stores it: the description and its colour.
struct ControlFont {
    LogFont font;
    std::int32_t color = wincolor::kWindowText;
    bool operator==(const ControlFont&) const = default;
};

class TBarcode5Form : public QDialog {
    Q_OBJECT
public:
    // The controls of the text fonts: 0 the barcode's human-readable text, 1..6 the strings.
    static constexpr int kTextControls = 7;

    explicit TBarcode5Form(QWidget* parent = nullptr);
    ~TBarcode5Form() override;

    Ui::TBarcode5Form ui;        // every control, named as the layout names it
    quarnBuffer buffer;          // texts of records built by formToSetup live here
    TBarcodeSymbol Barcode1;     // draws the barcodes of the sheet and the saved picture
    StringGrid* sourceGrid = nullptr; // the labels of a print run; none in settings mode

    // Fonts of the text controls.
    QWidget* textControl(int n) const;
    const ControlFont& textFont(int n) const { return fonts_[n]; }
    // Shows the font on the control; the barcode text's font also goes to Barcode1.
    void setTextFont(int n, const ControlFont& font);
    // The control's font as the canvases draw it (system colours resolved).
    TFont canvasFont(int n) const;

    // The printers as listed at construction and the one the system calls its default.
    int defaultPrinterIndex() const { return defaultPrinter_; }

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
    void displayClick();
    void saveBarcodeButtonClick();
    void helpActionExecute();
    void cancelActionExecute();
    // Sheet rendering, zoom and printing of the preview (SheetCommands.cpp).
    void refreshClick();
    void zoomInClick();
    void zoomOutClick();
    void printActionExecute();
    // The setting wizard over the sheet fields (WizardCommand.cpp).
    void settingButtonClick();
    // Shows the module and magnification the chosen printer will print (ModuleInfoCommand.cpp).
    void updateModuleInfo();

    // Where "列印 F11" prints (PrintTargetCommands.cpp): the chosen printer with the
    // calibration in the window's fields, or a PDF file asked for now (none: cancelled).
    std::unique_ptr<PrintTarget> chooseTarget();
    // Prints the preview pageNo times, the count read anew before each pass.
    void printPreviewTo(PrintTarget& target);
    // Whether the printer list's last entry, "PDF 檔案…", is chosen.
    bool pdfFileChosen() const;
    // Whether the list holds a printer besides the PDF entry.
    bool printersListed() const { return ui.printer->count() > 1; }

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

    // Writes the sample barcode as a BMP picture (no dialog); throws on failure.
    void saveBarcodePicture(const QString& path);

    // The control that holds a box the rendering reads.
    QWidget* sheetBoxControl(SheetBox box) const;

    // However the window is closed (Esc, "取消 Esc", the close box), settings that could not
    // be stored keep it open: the message shows and the focus goes into the box to correct.
    void done(int result) override;

    // The dialogs the commands ask; tests put scripted answers in their place.
    std::function<std::optional<ControlFont>(const ControlFont& current, QWidget* parent)> askFont;
    std::function<QString(QWidget* parent)> askPictureFile; // empty: cancelled
    std::function<QString(QWidget* parent)> askPdfFile;     // empty: cancelled
    std::function<bool(const std::string& path)> openDocument;

private:
    void chooseTextFont(int n);
    bool settingsCanBeStored();
    void focusBox(QWidget* control);
    void connectSheetCommands();
    void connectModuleInfo();
    void connectPrintTargets();
    void connectStartPosition();
    void showChosenCalibration();
    PageCalibration chosenCalibration();
    void markUsedCells();

    std::array<ControlFont, kTextControls> fonts_;
    int defaultPrinter_ = -1;
    UsedCells usedCells_;
    std::map<std::string, CalibrationTexts> calibrations_; // by printer name
    std::string calibrationPrinter_; // whose calibration the fields show; empty: none
};
