#pragma once
// Reads a symbol back from a picture with a maintained decoder (zxing-cpp), the way a scanner
// would: what a label will scan as, checked before it is printed.
#include <optional>
#include <string>

#include "platform/DotRaster.h"

// The symbologies the decoder reads. MSI, POSTNET, industrial and matrix 2 of 5 and the
// EAN/UPC add-ons on their own are not among them.
enum class SymbolFormat {
    Code128,
    Code39,
    Code39FullAscii,
    Code93,
    Interleaved2of5,
    Codabar,
    Ean8,
    Ean13,
    UpcA,
    UpcE,
    QrCode,
    DataMatrix,
    Pdf417,
};

// What the decoder reads from `image` when it looks for `format` alone (UTF-8), or nothing
// when it finds no such symbol. Digits of EAN/UPC come as the symbol shows them (UPC-A
// twelve, not as EAN-13); check characters the symbology always carries (Code 93's two,
// Code 128's) are not part of the text, optional ones are.
// The picture is one made for a check: the symbol alone, upright, dark on light.
std::optional<std::string> decodeSymbol(const GreyRaster& image, SymbolFormat format);
