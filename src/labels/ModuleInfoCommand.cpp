// The label window's line on what the chosen printer makes of the symbols: the narrow module
// (a 2D symbol's module) in mm and printer dots and, for EAN/UPC, the magnification with
// GS1's lower limit.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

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

void TBarcode5Form::updateModuleInfo()
{
    const std::optional<ModuleReport> report =
        sheetModuleReport(ui->code->currentIndex(), fromQString(ui->barcode->text()), fromQString(ui->height->text()),
                          printers_.printerDots());
    ui->moduleInfo->setText(report ? toQString(moduleLine(*report)) : QString());
    ui->magnificationInfo->setText(report ? toQString(magnificationLine(*report)) : QString());
    QPalette palette = ui->magnificationInfo->palette();
    palette.setColor(QPalette::WindowText,
                     report && report->tooSmall ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    ui->magnificationInfo->setPalette(palette);
}
