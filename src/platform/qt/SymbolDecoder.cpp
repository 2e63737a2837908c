/*
 * Reads one symbol back from a greyscale raster with zxing-cpp. The program's symbology is mapped
 * to the one zxing format to look for, and every search aid is turned off, because the picture
 * holds the symbol alone, upright and sharp. Code 39 full ASCII is read as Code 39 with its
 * extended mode on. An empty picture, or a read that finds nothing valid, gives no text.
 */
#include "platform/qt/SymbolDecoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace {

ZXing::BarcodeFormat zxingFormat(SymbolFormat format)
{
    using F = ZXing::BarcodeFormat;
    switch (format) {
    case SymbolFormat::Code128: return F::Code128;
    case SymbolFormat::Code39:
    // Both Code 39 kinds are read as Code 39 and differ only in the extended mode set below.
    case SymbolFormat::Code39FullAscii: return F::Code39;
    case SymbolFormat::Code93: return F::Code93;
    case SymbolFormat::Interleaved2of5: return F::ITF;
    case SymbolFormat::Codabar: return F::Codabar;
    case SymbolFormat::Ean8: return F::EAN8;
    case SymbolFormat::Ean13: return F::EAN13;
    case SymbolFormat::UpcA: return F::UPCA;
    case SymbolFormat::UpcE: return F::UPCE;
    case SymbolFormat::QrCode: return F::QRCode;
    case SymbolFormat::DataMatrix: return F::DataMatrix;
    case SymbolFormat::Pdf417: return F::PDF417;
    }
    // Reached only for a value outside the enumerators.
    return F::None;
}

} // namespace

std::optional<std::string> decodeSymbol(const GreyRaster& image, SymbolFormat format)
{
    if (image.width <= 0 || image.height <= 0)
        return std::nullopt;
    // Lum takes one byte per pixel, with rows image.width bytes apart, as GreyRaster stores them.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum, image.width);
    ZXing::DecodeHints hints;
    hints.setFormats(zxingFormat(format));
    // A picture made for the check is upright, sharp and black on white: one symbol alone,
    // no rotated, downscaled or harder tries, a fixed threshold.
    hints.setIsPure(true);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    // Extended mode is on only for full ASCII, so in plain Code 39 pairs such as "+A" stay as two
    // characters.
    hints.setTryCode39ExtendedMode(format == SymbolFormat::Code39FullAscii);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    // No symbol of the format found, or a symbol that failed to decode, gives nothing.
    if (!result.isValid())
        return std::nullopt;
    return result.text();
}
