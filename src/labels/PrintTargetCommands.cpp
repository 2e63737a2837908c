// Where the label window prints: the printer list, whose last entry "PDF 檔案…" writes a PDF
// file, and the chosen printer's calibration with its "校正頁".
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QFile>

#include "labels/CalibrationPage.h"
#include "labels/LabelLists.h"
#include "labels/PrintTarget.h"
#include "labels/SheetRenderer.h"
#include "platform/Convert.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/QtText.h"

void TBarcode5Form::connectPrintTargets()
{
    // Adding the first entry to an empty list would choose it: the choice stays the printers'.
    ui->printer->addItem(QString::fromUtf8(kPdfFileEntry));
    ui->printer->setCurrentIndex(defaultPrinter_);
    connect(ui->printer, &QComboBox::currentIndexChanged, this, [this] { showChosenCalibration(); });
    connect(ui->calibrationPageButton, &QPushButton::clicked, this, [this] { calibrationPageButtonClick(); });
    showChosenCalibration();
}

bool TBarcode5Form::printersListed() const { return ui->printer->count() > 1; }

bool TBarcode5Form::pdfFileChosen() const { return ui->printer->currentIndex() == ui->printer->count() - 1; }

std::unique_ptr<PrintTarget> TBarcode5Form::chooseTarget()
{
    if (pdfFileChosen()) {
        const QString path = outsideWorld().askSaveFile(
            {QString::fromUtf8("列印到 PDF 檔案"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf")}, this);
        if (path.isEmpty())
            return nullptr;
        return std::make_unique<PdfFileTarget>(QFile::encodeName(path).toStdString());
    }
    // None selected means the system's default printer, which the list does not name.
    const int index = ui->printer->currentIndex();
    const std::string printer = index >= 0 ? fromQString(ui->printer->itemText(index)) : std::string();
    return std::make_unique<PrinterTarget>(printer, chosenCalibration());
}

void TBarcode5Form::printPreviewTo(PrintTarget& target)
{
    printCopies(target, ui->GmPreview1->Model(), [this] { return copyCount(); });
}

// The fields show the calibration of the chosen printer; the PDF file and the system's
// default printer, which the list does not name, have none.
void TBarcode5Form::showChosenCalibration()
{
    if (!calibrationPrinter_.empty())
        calibrations_[calibrationPrinter_] = {fromQString(ui->calibrationH->text()),
                                              fromQString(ui->calibrationV->text()),
                                              fromQString(ui->calibrationScale->text())};
    const int index = ui->printer->currentIndex();
    calibrationPrinter_ = index >= 0 && !pdfFileChosen() ? fromQString(ui->printer->itemText(index)) : std::string();
    const auto found = calibrations_.find(calibrationPrinter_);
    const CalibrationTexts texts = found != calibrations_.end() ? found->second : calibrationTexts({});
    ui->calibrationH->setText(toQString(texts.horizontal));
    ui->calibrationV->setText(toQString(texts.vertical));
    ui->calibrationScale->setText(toQString(texts.scale));
    for (QWidget* field : {ui->calibrationH, ui->calibrationV, ui->calibrationScale})
        field->setEnabled(!calibrationPrinter_.empty());
}

void TBarcode5Form::setStoredCalibrations(const std::map<std::string, PageCalibration>& stored)
{
    calibrations_.clear();
    for (const auto& [printer, calibration] : stored)
        calibrations_[printer] = calibrationTexts(calibration);
    calibrationPrinter_.clear(); // what the fields held before is no edit
    showChosenCalibration();
}

PageCalibration TBarcode5Form::chosenCalibration()
{
    if (calibrationPrinter_.empty())
        return {};
    try {
        return calibrationOf(fromQString(ui->calibrationH->text()), fromQString(ui->calibrationV->text()),
                             fromQString(ui->calibrationScale->text()));
    } catch (const ECalibrationError& e) {
        QLineEdit* fields[] = {ui->calibrationH, ui->calibrationV, ui->calibrationScale};
        focusBox(fields[e.field()]);
        throw ECalibrationError(e.what(), e.field(), calibrationPrinter_);
    }
}

std::map<std::string, PageCalibration> TBarcode5Form::editedCalibrations()
{
    std::map<std::string, PageCalibration> edited;
    edited[calibrationPrinter_] = chosenCalibration();
    for (const auto& [printer, texts] : calibrations_) {
        if (printer == calibrationPrinter_)
            continue;
        try {
            edited[printer] = calibrationOf(texts.horizontal, texts.vertical, texts.scale);
        } catch (const ECalibrationError& e) {
            const int index = ui->printer->findText(toQString(printer), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                ui->printer->setCurrentIndex(index);
            throw ECalibrationError(e.what(), e.field(), printer);
        }
    }
    edited.erase(std::string());
    return edited;
}

void TBarcode5Form::calibrationPageButtonClick()
{
    // The page has the size of the layout's paper, as the label sheets print.
    const int paper = ui->pageSize->currentIndex();
    const bool custom = paper == kCustomPaper || paper < 0 || paper >= kPaperCount;
    const double width = custom ? StrToFloat(fromQString(ui->pageWidth->text())) : kPapers[paper].width;
    const double height = custom ? StrToFloat(fromQString(ui->pageHeight->text())) : kPapers[paper].height;
    requireSheetLayout({width, height, 1, 1, kMinCellMm, kMinCellMm});
    std::unique_ptr<PrintTarget> target = chooseTarget();
    if (!target)
        return;
    TGmPageModel page(qtTextMeasure());
    drawCalibrationPage(page, width, height,
                        calibrationPrinter_.empty() ? fromQString(ui->printer->currentText()) : calibrationPrinter_,
                        chosenCalibration());
    target->printSheet(page);
    target->finish();
}
