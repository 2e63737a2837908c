// The label window's line on what the chosen printer makes of the symbols: the narrow module
// (a 2D symbol's module) in mm and printer dots and, for EAN/UPC, the magnification with
// GS1's lower limit.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include "barcode/MatrixCodes.h"
#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

void TBarcode5Form::connectModuleInfo()
{
    // Programmatic choices (the stored printer and type) count as much as the user's.
    connect(ui->printer, &QComboBox::currentIndexChanged, this, [this] { updateModuleInfo(); });
    connect(ui->code, &QComboBox::currentIndexChanged, this, [this] { updateModuleInfo(); });
    updateModuleInfo();
}

PrinterDots TBarcode5Form::chosenPrinterDots() const
{
    // The printer by its place in the list; none selected means the system's default.
    const int index = ui->printer->currentIndex();
    return pdfFileChosen() ? PrinterDots{}
                           : printerDots(index >= 0 ? fromQString(ui->printer->itemText(index)) : std::string());
}

void TBarcode5Form::updateModuleInfo()
{
    const PrinterDots printer = chosenPrinterDots();
    const int code = ui->code->currentIndex();
    const TBarcodeType type = code >= 0 && code < kBarcodeTypeCount ? kBarcodeTypes[code].type : Barcode1.Typ();
    double moduleMm = Barcode1.Modul() * 25.4 / 96;
    if (isMatrixType(type)) {
        // A 2D symbol's module follows its height and the value it carries.
        const auto module = matrixModuleMm(type, fromQString(ui->barcode->text()), fromQString(ui->height->text()));
        if (!module) {
            ui->moduleInfo->clear();
            ui->magnificationInfo->clear();
            return;
        }
        moduleMm = *module;
    }
    const ModuleReport report = moduleReport(type, moduleMm, printer.dpi, printer.thermal);
    ui->moduleInfo->setText(toQString(moduleLine(report)));
    ui->magnificationInfo->setText(toQString(magnificationLine(report)));
    QPalette palette = ui->magnificationInfo->palette();
    palette.setColor(QPalette::WindowText,
                     report.tooSmall ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    ui->magnificationInfo->setPalette(palette);
}
