/*
 * Registers the stored column order of the table Barcode5Setup and converts between a stored row
 * and the LabelLayout the label code works with. The DB_TABLE list fixes that order whatever order
 * the struct's members take. kStrings gives the six numbered texts' members as member pointers, so
 * both conversions loop over an index instead of naming 24 fields. layoutOf decodes stored font
 * bytes and turns null texts into empty ones. rowOf encodes fonts back into bytes and narrows
 * numbers to their fields' widths.
 */
#include "labels/Barcode5Setup.h"

#include "labels/LabelLayout.h"

// Stored column order; the record's members are declared in another order.
DB_TABLE(
    Barcode5Setup, dbFieldDescriptor("barcode", &Barcode5Setup::barcode),
    dbFieldDescriptor("barcodeColor", &Barcode5Setup::barcodeColor),
    dbFieldDescriptor("barcodeFont", &Barcode5Setup::barcodeFont), dbFieldDescriptor("height", &Barcode5Setup::height),
    dbFieldDescriptor("code", &Barcode5Setup::code), dbFieldDescriptor("display", &Barcode5Setup::display),
    dbFieldDescriptor("horizontal", &Barcode5Setup::horizontal),
    dbFieldDescriptor("vertical", &Barcode5Setup::vertical), dbFieldDescriptor("string1H", &Barcode5Setup::string1H),
    dbFieldDescriptor("string1V", &Barcode5Setup::string1V),
    dbFieldDescriptor("string1Color", &Barcode5Setup::string1Color),
    dbFieldDescriptor("string1Font", &Barcode5Setup::string1Font),
    dbFieldDescriptor("string2H", &Barcode5Setup::string2H), dbFieldDescriptor("string2V", &Barcode5Setup::string2V),
    dbFieldDescriptor("string2Color", &Barcode5Setup::string2Color),
    dbFieldDescriptor("string2Font", &Barcode5Setup::string2Font),
    dbFieldDescriptor("string3H", &Barcode5Setup::string3H), dbFieldDescriptor("string3V", &Barcode5Setup::string3V),
    dbFieldDescriptor("string3Color", &Barcode5Setup::string3Color),
    dbFieldDescriptor("string3Font", &Barcode5Setup::string3Font),
    dbFieldDescriptor("pageSize", &Barcode5Setup::pageSize),
    dbFieldDescriptor("pageHeight", &Barcode5Setup::pageHeight),
    dbFieldDescriptor("pageWidth", &Barcode5Setup::pageWidth), dbFieldDescriptor("pageNo", &Barcode5Setup::pageNo),
    dbFieldDescriptor("top", &Barcode5Setup::top), dbFieldDescriptor("left", &Barcode5Setup::left),
    dbFieldDescriptor("right", &Barcode5Setup::right), dbFieldDescriptor("bottom", &Barcode5Setup::bottom),
    dbFieldDescriptor("cellHeight", &Barcode5Setup::cellHeight),
    dbFieldDescriptor("cellWidth", &Barcode5Setup::cellWidth), dbFieldDescriptor("col", &Barcode5Setup::col),
    dbFieldDescriptor("row", &Barcode5Setup::row), dbFieldDescriptor("printBarcode", &Barcode5Setup::printBarcode),
    dbFieldDescriptor("printString", &Barcode5Setup::printString),
    dbFieldDescriptor("printer", &Barcode5Setup::printer), dbFieldDescriptor("space3", &Barcode5Setup::space3),
    dbFieldDescriptor("string4H", &Barcode5Setup::string4H), dbFieldDescriptor("string4V", &Barcode5Setup::string4V),
    dbFieldDescriptor("string4Color", &Barcode5Setup::string4Color),
    dbFieldDescriptor("string4Font", &Barcode5Setup::string4Font),
    dbFieldDescriptor("string5H", &Barcode5Setup::string5H), dbFieldDescriptor("string5V", &Barcode5Setup::string5V),
    dbFieldDescriptor("string5Color", &Barcode5Setup::string5Color),
    dbFieldDescriptor("string5Font", &Barcode5Setup::string5Font),
    dbFieldDescriptor("printerName", &Barcode5Setup::printerName),
    dbFieldDescriptor("string6H", &Barcode5Setup::string6H), dbFieldDescriptor("string6V", &Barcode5Setup::string6V),
    dbFieldDescriptor("string6Color", &Barcode5Setup::string6Color),
    dbFieldDescriptor("string6Font", &Barcode5Setup::string6Font),
    dbFieldDescriptor("barWidthReduction", &Barcode5Setup::barWidthReduction),
    dbFieldDescriptor("moduleWidth", &Barcode5Setup::moduleWidth), dbFieldDescriptor("hPitch", &Barcode5Setup::hPitch),
    dbFieldDescriptor("vPitch", &Barcode5Setup::vPitch));

namespace {

// The four members of one numbered text: its position, colour and stored font bytes.
struct StringFields {
    double Barcode5Setup::*h;
    double Barcode5Setup::*v;
    std::int32_t Barcode5Setup::*color;
    dbByteArray Barcode5Setup::*font;
};

// Index i holds text i + 1; layoutOf and rowOf both rely on this order to match l.strings[i].
constexpr StringFields kStrings[6] = {
    {&Barcode5Setup::string1H, &Barcode5Setup::string1V, &Barcode5Setup::string1Color, &Barcode5Setup::string1Font},
    {&Barcode5Setup::string2H, &Barcode5Setup::string2V, &Barcode5Setup::string2Color, &Barcode5Setup::string2Font},
    {&Barcode5Setup::string3H, &Barcode5Setup::string3V, &Barcode5Setup::string3Color, &Barcode5Setup::string3Font},
    {&Barcode5Setup::string4H, &Barcode5Setup::string4V, &Barcode5Setup::string4Color, &Barcode5Setup::string4Font},
    {&Barcode5Setup::string5H, &Barcode5Setup::string5V, &Barcode5Setup::string5Color, &Barcode5Setup::string5Font},
    {&Barcode5Setup::string6H, &Barcode5Setup::string6V, &Barcode5Setup::string6Color, &Barcode5Setup::string6Font},
};

// Only a font description of exactly LogFont::kSize bytes is decoded. Any other length, an empty
// one included, falls back to initialTextFont(text), and the stored colour is kept either way.
ControlFont fontOf(const dbByteArray& bytes, std::int32_t color, int text)
{
    return {bytes.size() == LogFont::kSize ? decodeLogFont(bytes) : initialTextFont(text).font, color};
}

// A stored text may be null; it then reads as empty instead of being handed to a std::string.
const char* text(const char* field) { return field ? field : ""; }

} // namespace

// Copies every field across, decoding the seven fonts on the way.
LabelLayout layoutOf(const Barcode5Setup& row)
{
    LabelLayout l;
    l.barcode = text(row.barcode);
    // The barcode's own font uses text number 0, so the six strings use 1 to 6 (i + 1 below).
    l.barcodeFont = fontOf(row.barcodeFont, row.barcodeColor, 0);
    l.height = row.height;
    l.code = row.code;
    l.display = row.display;
    l.horizontal = row.horizontal;
    l.vertical = row.vertical;
    // Reads through the member pointers of kStrings, so string3H lands in l.strings[2].h.
    for (int i = 0; i < 6; ++i)
        l.strings[i] = {row.*kStrings[i].h, row.*kStrings[i].v,
                        fontOf(row.*kStrings[i].font, row.*kStrings[i].color, i + 1)};
    l.space3 = row.space3;
    l.pageSize = row.pageSize;
    l.pageHeight = row.pageHeight;
    l.pageWidth = row.pageWidth;
    l.pageNo = row.pageNo;
    l.top = row.top;
    l.left = row.left;
    l.right = row.right;
    l.bottom = row.bottom;
    l.cellHeight = row.cellHeight;
    l.cellWidth = row.cellWidth;
    l.col = row.col;
    l.row = row.row;
    l.printBarcode = row.printBarcode;
    l.printString = row.printString;
    l.printer = row.printer;
    l.printerName = text(row.printerName);
    l.barWidthReduction = row.barWidthReduction;
    l.moduleWidth = row.moduleWidth;
    l.hPitch = row.hPitch;
    l.vPitch = row.vPitch;
    return l;
}

// Mirror of layoutOf: every field written back, fonts encoded as bytes.
Barcode5Setup rowOf(const LabelLayout& l)
{
    Barcode5Setup row;
    // Points into l.barcode's buffer, so the row is valid only while l lives unchanged.
    row.barcode = l.barcode.c_str();
    // Always writes an encoded font, so a row read back decodes it rather than taking the fallback
    // in fontOf.
    row.barcodeFont = encodeLogFontBytes(l.barcodeFont.font);
    row.barcodeColor = l.barcodeFont.color;
    // Narrowing casts keep only the field's width; they rely on the window having refused values
    // that do not fit.
    row.height = static_cast<std::int16_t>(l.height);
    row.code = static_cast<std::int8_t>(l.code);
    row.display = l.display;
    row.horizontal = l.horizontal;
    row.vertical = l.vertical;
    for (int i = 0; i < 6; ++i) {
        row.*kStrings[i].h = l.strings[i].h;
        row.*kStrings[i].v = l.strings[i].v;
        row.*kStrings[i].font = encodeLogFontBytes(l.strings[i].font.font);
        row.*kStrings[i].color = l.strings[i].font.color;
    }
    row.space3 = l.space3;
    row.pageSize = static_cast<std::int8_t>(l.pageSize);
    row.pageHeight = l.pageHeight;
    row.pageWidth = l.pageWidth;
    row.pageNo = static_cast<std::int16_t>(l.pageNo);
    row.top = l.top;
    row.left = l.left;
    row.right = l.right;
    row.bottom = l.bottom;
    row.cellHeight = l.cellHeight;
    row.cellWidth = l.cellWidth;
    row.col = static_cast<std::int16_t>(l.col);
    row.row = static_cast<std::int16_t>(l.row);
    row.printBarcode = l.printBarcode;
    row.printString = l.printString;
    // A list longer than the field holds has its later printers found by name.
    row.printer = static_cast<std::int8_t>(l.printer <= 127 ? l.printer : -1);
    // Like barcode, this points into l and lives only as long as it does.
    row.printerName = l.printerName.c_str();
    // Stored as int16 micrometres, the same narrowing as the other integer fields.
    row.barWidthReduction = static_cast<std::int16_t>(l.barWidthReduction);
    row.moduleWidth = l.moduleWidth;
    row.hPitch = l.hPitch;
    row.vPitch = l.vPitch;
    return row;
}
