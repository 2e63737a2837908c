// Where the label window prints: the printer list, whose last entry "PDF 檔案…" writes a PDF
// file, and the chosen printer's calibration with its "校正頁".
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QFile>
#include <QSignalBlocker>

#include "labels/CalibrationPage.h"
#include "labels/LabelLists.h"
#include "labels/PrintTarget.h"
#include "labels/ZplAddress.h"
#include "labels/ZplPrinterDialog.h"
#include "labels/ZplTarget.h"
#include "platform/Convert.h"
#include "platform/qt/DropDownList.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/QtText.h"

void TBarcode5Form::connectPrintTargets()
{
    connect(ui->printer, &QComboBox::currentIndexChanged, this, [this](int entry) {
        const int before = printers_.chosen();
        printers_.choose(entry, calibrationFields());
        if (printers_.zplEntryChosen()) {
            // The entry asks for the printer; the answer becomes an entry of its own.
            const std::optional<std::string> zpl = askZplPrinter(this);
            const int now = zpl ? printers_.addZplPrinter(*zpl) : before;
            printers_.choose(now, calibrationFields());
            showPrinterList();
            updateModuleInfo();
        }
        showCalibration();
    });
    connect(ui->calibrationPageButton, &QPushButton::clicked, this, [this] { calibrationPageButtonClick(); });
    // Printers added or removed while the window is open show when the list is opened.
    connect(ui->printer, &TDropDownList::droppingDown, this, [this] {
        const int before = printers_.chosen();
        const std::string name = printers_.printerName();
        printers_.refresh(outsideWorld().printers(), calibrationFields());
        showPrinterList();
        if (printers_.chosen() != before || printers_.printerName() != name) {
            showCalibration();
            updateModuleInfo();
        }
    });
    showCalibration();
}

// The list anew, with the chosen entry; choosing it is no change of printer.
void TBarcode5Form::showPrinterList()
{
    const QSignalBlocker quiet(ui->printer);
    ui->printer->clear();
    for (const std::string& entry : printers_.entries())
        ui->printer->addItem(toQString(entry));
    ui->printer->setCurrentIndex(printers_.chosen());
}

std::unique_ptr<PrintTarget> TBarcode5Form::chooseTarget()
{
    if (printers_.pdfFileChosen()) {
        const QString path = outsideWorld().askSaveFile(
            {QString::fromUtf8("列印到 PDF 檔案"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")}, this);
        if (path.isEmpty())
            return nullptr;
        return std::make_unique<PdfFileTarget>(QFile::encodeName(path).toStdString());
    }
    // A roll's rows go as one job, however many there are.
    if (const auto zpl = zplAddressOf(printers_.printerName()))
        return std::make_unique<ZplPrinterTarget>(*zpl, chosenCalibration());
    return std::make_unique<PrinterTarget>(printers_.printerName(), chosenCalibration(),
                                           ui->pageSize->currentIndex() == kRollPaper);
}

void TBarcode5Form::printPreviewTo(PrintTarget& target)
{
    printCopies(target, ui->GmPreview1->Model(), [this] { return copyCount(); });
}

CalibrationTexts TBarcode5Form::calibrationFields() const
{
    return {fromQString(ui->calibrationH->text()), fromQString(ui->calibrationV->text()),
            fromQString(ui->calibrationScale->text())};
}

void TBarcode5Form::showCalibration()
{
    const CalibrationTexts texts = printers_.shownCalibration();
    ui->calibrationH->setText(toQString(texts.horizontal));
    ui->calibrationV->setText(toQString(texts.vertical));
    ui->calibrationScale->setText(toQString(texts.scale));
    for (QWidget* field : {ui->calibrationH, ui->calibrationV, ui->calibrationScale})
        field->setEnabled(printers_.calibrationEditable());
}

void TBarcode5Form::setStoredCalibrations(const std::map<std::string, PageCalibration>& stored)
{
    printers_.setStored(stored);
    showCalibration();
}

PageCalibration TBarcode5Form::chosenCalibration()
{
    try {
        return printers_.chosenCalibration(calibrationFields());
    } catch (const ECalibrationError& e) {
        QLineEdit* fields[] = {ui->calibrationH, ui->calibrationV, ui->calibrationScale};
        focusBox(fields[e.field()]);
        throw;
    }
}

std::map<std::string, PageCalibration> TBarcode5Form::editedCalibrations()
{
    try {
        return printers_.editedCalibrations(calibrationFields());
    } catch (const ECalibrationError& e) {
        // The printer whose calibration is none is chosen, so that its fields show.
        const int entry = ui->printer->findText(toQString(e.printer()), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (entry >= 0)
            ui->printer->setCurrentIndex(entry);
        throw;
    }
}

void TBarcode5Form::calibrationPageButtonClick()
{
    // The page has the size of the layout's paper, as the label sheets print; a roll's is its row.
    const int paper = ui->pageSize->currentIndex();
    const bool custom = paper == kCustomPaper || paper < 0 || paper >= kPaperCount;
    double width = custom ? StrToFloat(fromQString(ui->pageWidth->text())) : kPapers[paper].width;
    double height = custom ? StrToFloat(fromQString(ui->pageHeight->text())) : kPapers[paper].height;
    if (paper == kRollPaper) {
        const SheetLayout roll = sheetLayoutOf(readLayout(false));
        width = *roll.pageWidth;
        height = *roll.pageHeight;
    }
    requireSheetLayout(SheetLayout{width, height, 1, 1, kMinCellMm, kMinCellMm});
    std::unique_ptr<PrintTarget> target = chooseTarget();
    if (!target)
        return;
    TGmPageModel page(qtTextMeasure());
    const std::string printer = printers_.printerName();
    drawCalibrationPage(page, width, height, printer.empty() ? fromQString(ui->printer->currentText()) : printer,
                        chosenCalibration());
    target->printSheet(page);
    target->finish();
}
