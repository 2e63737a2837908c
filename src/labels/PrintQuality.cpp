/*
 * Works out what a chosen printer makes of a layout's symbols. moduleReport snaps a module width
 * to whole printer dots when the resolution is known and, for EAN/UPC, compares the rounded
 * magnification against the 0.330 mm nominal module and an 80 % or thermal 75 % floor.
 * sheetModuleReport first picks the module a sheet's symbol uses: the chosen width, a 2D symbol's
 * height-derived module, or one 1/96 inch unit. The two parsers check typed values and throw
 * errors carrying user messages, and the line functions turn a report into window text.
 */
#include "labels/PrintQuality.h"

#include <cmath>

#include "barcode/Barcode.h"
#include "barcode/MatrixCodes.h"
#include "labels/LabelLists.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/DotBars.h"
#include "platform/qt/PrinterResolution.h"

namespace {

constexpr double kNominalRetailModule = 0.330; // mm: 100 % magnification of EAN/UPC
constexpr int kLowestMagnification = 80;       // GS1's limit for general printing
constexpr int kLowestThermalMagnification = 75;

} // namespace

bool isRetail(TBarcodeType type)
{
    switch (type) {
    case bcCodeEAN8:
    case bcCodeEAN13:
    case bcCodeUPC_A:
    case bcCodeUPC_E0:
    case bcCodeUPC_E1:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return true;
    default: return false;
    }
}

// Tries 1, 2, 3… dots per module, passing that many dots' width through moduleReport, until the
// reported magnification reaches 80; the width is then rounded to three decimals.
double smallestModuleFor80(int dpi)
{
    // With an unknown resolution this is the exact 80 % module: 0.330 × 80 / 100 = 0.264 mm.
    if (dpi <= 0)
        return kNominalRetailModule * kLowestMagnification / 100;
    int dots = 1;
    while (moduleReport(bcCodeEAN13, dots * 25.4 / dpi, dpi, false).magnification < kLowestMagnification)
        ++dots;
    return std::round(dots * 25.4 / dpi * 1000) / 1000;
}

int lowestMagnificationOf(double moduleWidth, bool thermal)
{
    // The negated test also catches NaN, so 0, negatives and NaN all mean no check.
    if (!(moduleWidth > 0))
        return 0;
    return thermal ? kLowestThermalMagnification : kLowestMagnification;
}

double moduleWidthOf(const std::string& text)
{
    // -1 stays when the text does not convert, so unreadable text fails the range check below and
    // throws like an out-of-range number.
    double mm = -1;
    try {
        mm = StrToFloat(text);
    } catch (const EConvertError&) {
    }
    // 0 is accepted outside the range because it means no module was chosen; 0.04 or 11 throw.
    if (mm != 0 && !(mm >= kMinModuleWidth && mm <= kMaxModuleWidth))
        throw EModuleWidthError(codepage::msg("模組寬度必須是 0 (1/96 吋, 原來的寬度) 或 0.05 到 10 mm."));
    return mm;
}

int barWidthReductionOf(const std::string& text)
{
    // Only spaces around the number are trimmed; empty or all-space text leaves value at -1 and
    // throws.
    const std::size_t b = text.find_first_not_of(' ');
    const std::size_t e = text.find_last_not_of(' ');
    long value = -1;
    if (b != std::string::npos) {
        value = 0;
        // Builds the number digit by digit, turning value to -1 at any non-digit (inner spaces
        // too) or once it already exceeds 999, which keeps it from growing; " 250 " gives 250,
        // while "12a" and "1000" throw.
        for (std::size_t i = b; i <= e && value >= 0; ++i)
            value =
                text[i] >= '0' && text[i] <= '9' && value <= kMaxBarWidthReduction ? value * 10 + (text[i] - '0') : -1;
    }
    if (value < 0 || value > kMaxBarWidthReduction)
        throw EBarWidthReductionError(codepage::msg("線寬縮減必須是 0 到 999 的整數 (微米)."));
    return static_cast<int>(value);
}

ModuleReport moduleReport(TBarcodeType type, double moduleMm, int dpi, bool thermal)
{
    ModuleReport report;
    report.moduleMm = moduleMm;
    report.dpi = dpi;
    // A known resolution replaces the module by its whole-dot width, so the magnification and the
    // mm figure describe what prints.
    if (dpi > 0) {
        report.dots = dotsPerModule(moduleMm, dpi);
        report.moduleMm = report.dots * 25.4 / dpi;
    }
    report.retail = isRetail(type);
    if (report.retail) {
        // A 0.254 mm module gives round(76.97) = 77 %, below 80 % but not below the thermal 75 %;
        // other symbologies keep magnification 0 and tooSmall false.
        report.magnification = static_cast<int>(std::lround(report.moduleMm / kNominalRetailModule * 100));
        report.lowest = thermal ? kLowestThermalMagnification : kLowestMagnification;
        report.tooSmall = report.magnification < report.lowest;
    }
    return report;
}

std::optional<double> matrixModuleMm(TBarcodeType type, const std::string& value, const std::string& heightText)
{
    try {
        const int rows = encodeMatrix(type, value).rows;
        // The height is converted to 1/96 inch units and split across the symbol's rows; 96 units
        // over 24 rows give 25.4 / 24 ≈ 1.058 mm.
        const int units = mmToBarcodeUnits(StrToInt(heightText));
        if (rows > 0 && units > 0)
            return units * 25.4 / 96 / rows;
    } catch (const EMatrixValueError&) {
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}

std::optional<ModuleReport> sheetModuleReport(int code, const std::string& value, const std::string& heightText,
                                              double moduleWidth, const PrinterDots& printer)
{
    // A code outside the type table falls back to the type a default TBarcodeSymbol reports.
    const TBarcodeType type = code >= 0 && code < kBarcodeTypeCount ? kBarcodeTypes[code].type : TBarcodeSymbol().Typ();
    // Default module is one 1/96 inch unit, about 0.265 mm, used when no width was chosen and the
    // symbol is linear.
    double moduleMm = 25.4 / 96;
    if (moduleWidth > 0) {
        moduleMm = moduleWidth;
    } else if (isMatrixType(type)) {
        const auto module = matrixModuleMm(type, value, heightText);
        if (!module)
            return std::nullopt;
        moduleMm = *module;
    }
    return moduleReport(type, moduleMm, printer.dpi, printer.thermal);
}

std::string moduleLine(const ModuleReport& report)
{
    const std::string module = "模組 " + fixedText(report.moduleMm, 3) + " mm";
    // The dots count is 0 without a resolution, so the line states the resolution is unknown
    // instead.
    if (report.dpi <= 0)
        return codepage::fromUtf8(module + " (列印機解析度不明)");
    return codepage::fromUtf8(module + " = " + std::to_string(report.dots) + " 點 (" + std::to_string(report.dpi) +
                              " dpi)");
}

std::string magnificationLine(const ModuleReport& report)
{
    // Only EAN/UPC have a magnification; every other type gets an empty line.
    if (!report.retail)
        return {};
    const std::string magnification = "放大率 " + std::to_string(report.magnification) + "%";
    if (!report.tooSmall)
        return codepage::fromUtf8(magnification);
    return codepage::fromUtf8(magnification + " (低於 " + std::to_string(report.lowest) + "% 下限)");
}
