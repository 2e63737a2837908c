#pragma once
// The label window: the layout of one sheet of labels, its preview and its commands.
#include "barcode/Barcode.h"
#include "db/quarnBuffer.h"
#include "labels/PrinterCalibration.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/LogFont.h"
#include "platform/StringGrid.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class PrintTarget;
struct Barcode5Setup;
struct PrinterDots;
class TGmPageModel;
namespace Ui {
class TBarcode5Form;
}

// Its controls are its own: commands go through the members below, the sheet rendering
// through the window's SheetForm, and tests find the controls by their object names.
class TBarcode5Form : public QDialog {
    Q_OBJECT
public:
    // The controls of the text fonts: 0 the barcode's human-readable text, 1..6 the strings.
    static constexpr int kTextControls = 7;

    explicit TBarcode5Form(QWidget* parent = nullptr);
    ~TBarcode5Form() override;

    TBarcodeSymbol Barcode1; // draws the barcodes of the sheet and the saved picture

    // The stored layout in the controls (SetupTransfer.cpp). A printer named by the row is
    // found by its name.
    void showSetup(const Barcode5Setup& row);
    // The controls into a record whose texts point into the window's own buffer. Fails with
    // the conversion error (EControlConvertError) of the first numeric field that is not a
    // number (or does not fit its stored width), and with EBarWidthReductionError for a bar
    // width reduction out of range; the record is then only partly filled.
    void readSetup(Barcode5Setup& row);

    // The labels of a print run, one row per label; none in settings mode.
    void setSourceGrid(const StringGrid* grid) { sourceGrid_ = grid; }
    // A sample item's cell values (barcode and string1..string6) in the boxes.
    void showSample(const std::array<std::string, kTextControls>& values);
    // The copies of each sheet "列印 F11" prints; EConvertError when the box holds no number.
    int copyCount() const;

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
    // Checks the preview before it prints it (PreflightDialog lists what is wrong).
    void printActionExecute();
    // How the last rendering laid the preview's sheet out.
    const RenderedSheet& renderedSheet() const { return renderedSheet_; }
    // The sheet the preview shows, as it prints.
    const TGmPageModel& previewModel() const;
    // What the chosen printer's queue says of its dots; nothing for the PDF file.
    PrinterDots chosenPrinterDots() const;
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
    bool printersListed() const;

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

private:
    class WindowSheetForm; // the controls as the rendering reads them (SheetCommands.cpp)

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

    std::unique_ptr<Ui::TBarcode5Form> ui;
    quarnBuffer buffer_; // texts of records built by readSetup live here
    const StringGrid* sourceGrid_ = nullptr;
    std::array<ControlFont, kTextControls> fonts_;
    int defaultPrinter_ = -1;
    UsedCells usedCells_;
    std::map<std::string, CalibrationTexts> calibrations_; // by printer name
    std::string calibrationPrinter_;                       // whose calibration the fields show; empty: none
    RenderedSheet renderedSheet_;
};
