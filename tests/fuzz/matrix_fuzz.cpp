// Item values come from anywhere (typed, imported, pasted): encoding one as a 2D symbol either
// refuses it with a message or gives a matrix whose runs all lie inside it. The first byte
// picks the symbology.
#include <cstddef>
#include <cstdint>
#include <string>

#include "barcode/MatrixCodes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr TBarcodeType kTypes[] = {bcQRCode, bcDataMatrix, bcGS1DataMatrix, bcPDF417};
    const TBarcodeType type = kTypes[data[0] % 4];
    try {
        const MatrixSymbol m = encodeMatrix(type, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
        for (const TModuleRun& run : m.runs)
            if (run.row < 0 || run.col < 0 || run.width < 1 || run.height < 1 || run.col + run.width > m.columns ||
                run.row + run.height > m.rows)
                __builtin_trap();
    } catch (const EMatrixValueError&) {
    }
    return 0;
}
