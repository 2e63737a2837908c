#include "barcode/Symbology.h"

#include <iterator>

namespace {

// Quiet zones in narrow modules: 10 for Code 39 (ISO/IEC 16388), Code 128 and EAN-128
// (ISO/IEC 15417), Interleaved 2 of 5 (ISO/IEC 16390), Code 93 (AIM USS-93) and Codabar
// (AIM USS-Codabar), and for the 2 of 5 codes without a standard; 12 for MSI; POSTNET asks
// for 1/8 inch, 12 modules of 1/96 inch; EAN/UPC as ISO/IEC 15420 draws them (EAN-13 11
// and 7, EAN-8 7 and 7, UPC-A 9 and 9, UPC-E 9 and 7, add-ons 7 and 5). The two-dimensional
// symbols (MatrixCodes.h) keep theirs on every side: 4 modules for QR Code (ISO/IEC 18004),
// 1 for Data Matrix (ISO/IEC 16022), 2 for PDF417 (ISO/IEC 15438).
constexpr Symbology kSymbologies[] = {
    {"2_5_interleaved", true, 2.0, 3.0, encodeInterleaved2of5, 10, 10},
    {"2_5_industrial", true, 2.0, 3.0, encodeIndustrial2of5, 10, 10},
    {"2_5_matrix", true, 2.25, 3.0, encodeMatrix2of5, 10, 10},
    {"Code39", false, 2.0, 3.0, encodeCode39, 10, 10},
    {"Code39 Extended", false, 2.0, 3.0, encodeCode39FullAscii, 10, 10},
    {"Code128A", false, 0, 0, encodeCode128A, 10, 10},
    {"Code128B", false, 0, 0, encodeCode128B, 10, 10},
    {"Code128C", true, 0, 0, encodeCode128C, 10, 10},
    {"Code93", false, 0, 0, encodeCode93, 10, 10},
    {"Code93 Extended", false, 0, 0, encodeCode93FullAscii, 10, 10},
    {"MSI", true, 0, 0, encodeMsi, 12, 12},
    {"PostNet", true, 0, 0, encodePostNet, 12, 12},
    {"Codebar", false, 2.0, 3.0, encodeCodabar, 10, 10},
    {"EAN8", true, 2.0, 3.0, encodeEan8, 7, 7},
    {"EAN13", true, 2.0, 3.0, encodeEan13, 11, 7},
    {"UPC_A", true, 2.0, 3.0, encodeUpcA, 9, 9},
    {"UPC_E0", true, 2.0, 3.0, encodeUpcE0, 9, 7},
    {"UPC_E1", true, 2.0, 3.0, encodeUpcE1, 9, 7},
    {"UPC Supp2", true, 2.0, 3.0, encodeAddOn2, 7, 5},
    {"UPC Supp5", true, 2.0, 3.0, encodeAddOn5, 7, 5},
    {"EAN128A", false, 0, 0, encodeEan128A, 10, 10},
    {"EAN128B", false, 0, 0, encodeEan128B, 10, 10},
    {"EAN128C", true, 0, 0, encodeEan128C, 10, 10},
    {"QR Code", false, 0, 0, nullptr, 4, 4},
    {"Data Matrix", false, 0, 0, nullptr, 1, 1},
    {"GS1 DataMatrix", false, 0, 0, nullptr, 1, 1},
    {"PDF417", false, 0, 0, nullptr, 2, 2},
};
static_assert(std::size(kSymbologies) == bcPDF417 + 1, "one row per TBarcodeType, in its order");

} // namespace

const Symbology* symbologyOf(TBarcodeType typ)
{
    const int index = static_cast<int>(typ);
    return index >= 0 && index < static_cast<int>(std::size(kSymbologies)) ? &kSymbologies[index] : nullptr;
}
