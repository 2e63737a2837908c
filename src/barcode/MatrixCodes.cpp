#include "barcode/MatrixCodes.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/CodePage.h"

namespace {

struct MatrixCoding {
    TBarcodeType type;
    const char* name; // as the messages call it
    int symbology;    // libzint's
    bool gs1;
    int option3;
    bool markUtf8; // announce text beyond ASCII as UTF-8 (ECI 26)
};

// QR Code (ISO/IEC 18004): error correction raised as far as the smallest version that holds
// the value allows. Data Matrix ECC 200 (ISO/IEC 16022), square sizes only: a label's height
// is its side. GS1 DataMatrix: ECC 200 led by FNC1, element strings after the GS1 General
// Specifications. PDF417 (ISO/IEC 15438): columns and error correction level chosen for the
// value, rows three modules high.
//
// Text beyond ASCII goes as UTF-8 bytes. QR Code and PDF417 announce it with ECI 26, as
// their standards ask of anything but their default code page (zbar reads unannounced bytes
// as Shift JIS); Data Matrix carries the bytes alone, which its readers take as UTF-8
// (libdmtx prints an ECI's number as part of the text).
constexpr MatrixCoding kCodings[] = {
    {bcQRCode, "QR Code", BARCODE_QRCODE, false, 0, true},
    {bcDataMatrix, "Data Matrix", BARCODE_DATAMATRIX, false, DM_SQUARE, false},
    {bcGS1DataMatrix, "GS1 DataMatrix", BARCODE_DATAMATRIX, true, DM_SQUARE, false},
    {bcPDF417, "PDF417", BARCODE_PDF417, false, 0, true},
};

constexpr int kEciUtf8 = 26;

bool beyondAscii(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

const MatrixCoding* codingOf(TBarcodeType type)
{
    for (const MatrixCoding& c : kCodings)
        if (c.type == type)
            return &c;
    return nullptr;
}

struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// The value as a message shows it: its first 30 characters at most.
std::string shown(const std::string& utf8)
{
    constexpr int kShownCharacters = 30;
    int characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
        if (starts && ++characters > kShownCharacters)
            return codepage::fromUtf8(utf8.substr(0, i) + "...");
    }
    return codepage::fromUtf8(utf8);
}

// libzint's own words for what is wrong, without its "Error 259: " number.
std::string detail(const zint_symbol& s)
{
    std::string text = s.errtxt;
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

[[noreturn]] void refuse(const MatrixCoding& coding, const std::string& utf8Value, int error, const std::string& why)
{
    const std::string named = codepage::msg("條碼「") + shown(utf8Value) + codepage::msg("」");
    if (error == ZINT_ERROR_TOO_LONG)
        throw EMatrixValueError(named + codepage::msg("太長, 無法編成 ") + coding.name + ".");
    if (coding.gs1)
        throw EMatrixValueError(
            named + codepage::msg("不是有效的 GS1 資料 (應用識別碼放在括號中, 例如 (01)09501101530003(17)251231): ") +
            why);
    throw EMatrixValueError(named + codepage::msg("無法編成 ") + coding.name + ": " + why);
}

bool dark(const zint_symbol& s, int row, int col) { return (s.encoded_data[row][col >> 3] >> (col & 7)) & 1; }

} // namespace

bool isMatrixType(TBarcodeType type) { return codingOf(type) != nullptr; }

MatrixSymbol encodeMatrix(TBarcodeType type, const std::string& value)
{
    const MatrixCoding* coding = codingOf(type);
    if (!coding)
        throw EBarcodeError("TBarcodeSymbol: wrong BarcodeType");
    if (value.empty())
        throw EMatrixValueError(codepage::msg("條碼是空的, 無法編成 ") + coding->name + ".");

    const std::string utf8 = codepage::toUtf8(value);
    if (utf8.size() > ZINT_MAX_DATA_LEN)
        refuse(*coding, utf8, ZINT_ERROR_TOO_LONG, {});
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        throw std::bad_alloc();
    zint_symbol& s = *symbol;
    s.symbology = coding->symbology;
    s.input_mode = coding->gs1 ? (GS1_MODE | (utf8.front() == '(' ? GS1PARENS_MODE : 0)) : DATA_MODE;
    if (coding->markUtf8 && beyondAscii(utf8))
        s.eci = kEciUtf8;
    s.option_3 = coding->option3;
    // A GS1 check digit or date that does not hold is refused, not printed.
    s.warn_level = WARN_FAIL_ALL;
    const int result =
        ZBarcode_Encode(&s, reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    if (result >= ZINT_ERROR)
        refuse(*coding, utf8, result, detail(s));

    MatrixSymbol out;
    out.columns = s.width;
    int top = 0;
    for (int r = 0; r < s.rows; ++r) {
        // Rows without a height of their own share the symbol's height (PDF417's rows).
        const float h = s.row_height[r] > 0 ? s.row_height[r] : s.height / s.rows;
        const int height = std::max(1, static_cast<int>(std::lround(h)));
        for (int c = 0; c < s.width;) {
            if (!dark(s, r, c)) {
                ++c;
                continue;
            }
            const int from = c;
            while (c < s.width && dark(s, r, c))
                ++c;
            out.runs.push_back({top, from, c - from, height});
        }
        top += height;
    }
    out.rows = top;
    return out;
}
