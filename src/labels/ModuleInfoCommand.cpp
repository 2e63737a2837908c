// The label window's line on what the chosen printer makes of the symbols: the narrow module
// (a 2D symbol's module) in mm and printer dots and, for EAN/UPC, the magnification with
// GS1's lower limit and the smallest module that reaches 80 % on that printer, one click away.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <cmath>

#include "labels/LabelLists.h"
#include "labels/PrintQuality.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"

void TBarcode5Form::connectModuleInfo()
{
    // Programmatic choices (the stored printer and type) count as much as the user's.
    connect(ui->printer, &QComboBox::currentIndexChanged, this, [this] { updateModuleInfo(); });
    connect(ui->code, &QComboBox::currentIndexChanged, this, [this] { updateModuleInfo(); });
    connect(ui->moduleWidth, &QLineEdit::textChanged, this, [this] { updateModuleInfo(); });
    connect(ui->moduleSuggestion, &QPushButton::clicked, this, [this] {
        ui->moduleWidth->setText(toQString(fixedText(smallestModuleFor80(printers_.printerDots().dpi), 3)));
    });
    updateModuleInfo();
}

void TBarcode5Form::updateModuleInfo()
{
    std::optional<double> moduleWidth;
    try {
        moduleWidth = moduleWidthOf(fromQString(ui->moduleWidth->text()));
    } catch (const EModuleWidthError&) {
    }
    const PrinterDots dots = printers_.printerDots();
    std::optional<ModuleReport> report;
    if (moduleWidth)
        report = sheetModuleReport(ui->code->currentIndex(), fromQString(ui->barcode->text()),
                                   fromQString(ui->height->text()), *moduleWidth, dots);
    ui->moduleInfo->setText(report ? toQString(moduleLine(*report)) : QString());
    ui->magnificationInfo->setText(report ? toQString(magnificationLine(*report)) : QString());
    QPalette palette = ui->magnificationInfo->palette();
    palette.setColor(QPalette::WindowText,
                     report && report->tooSmall ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
    ui->magnificationInfo->setPalette(palette);

    const int code = ui->code->currentIndex();
    const bool retail = code >= 0 && code < kBarcodeTypeCount && isRetail(kBarcodeTypes[code].type);
    const double suggested = smallestModuleFor80(dots.dpi);
    const std::string mm = fixedText(suggested, 3);
    ui->moduleSuggestion->setVisible(retail && !(moduleWidth && std::abs(*moduleWidth - suggested) < 0.0005));
    ui->moduleSuggestion->setText(toQString("80%: " + mm));
    const ModuleReport at = moduleReport(bcCodeEAN13, suggested, dots.dpi, dots.thermal);
    ui->moduleSuggestion->setToolTip(toQString(
        codepage::fromUtf8("改用放大率達 80% 的最小模組: " + mm + " mm" +
                           (dots.dpi > 0 ? " (" + std::to_string(at.dots) + " 點, " + std::to_string(dots.dpi) + " dpi)"
                                         : std::string()))));
}
