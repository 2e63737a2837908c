/*
 * Builds a SheetForm without a window from one stored Barcode5Setup row. The constructor turns
 * each field into the text its box would hold, decodes each stored font and sets up the barcode
 * symbol. The renderer then reads all of these through the SheetForm overrides. A box with no
 * entry reads as empty text and the default font, and setBoxText adds or overwrites an entry. A
 * value that does not fit ends the run with std::runtime_error, since there is no one to ask.
 */
#include "labels/StoredSheetForm.h"

#include <stdexcept>

#include "platform/Convert.h"
#include "platform/LogFont.h"
#include "platform/qt/FontMapping.h"

namespace {

// A stored font that is not a 60-byte description (a damaged row) draws in the default font.
TFont fontOf(const dbByteArray& bytes, std::int32_t color)
{
    // Only a description of exactly LogFont::kSize bytes is decoded; any other length, including
    // an empty one, falls back to a default LogFont that still carries the stored color.
    return toTFont(bytes.size() == LogFont::kSize ? decodeLogFont(bytes) : LogFont{}, color);
}

} // namespace

// Only the page size index, the symbology entry and the two print checks are kept as they are;
// every other field becomes text or a font below.
StoredSheetForm::StoredSheetForm(const Barcode5Setup& row)
    : pageSize_(row.pageSize), code_(row.code), printBarcode_(row.printBarcode), printString_(row.printString)
{
    // Fields with decimals go through FloatToStr and whole-number fields through IntToStr; a null
    // barcode field becomes empty text.
    const auto decimal = [](double value) { return FloatToStr(value); };
    texts_ = {
        {SheetBox::pageWidth, decimal(row.pageWidth)},
        {SheetBox::pageHeight, decimal(row.pageHeight)},
        {SheetBox::top, decimal(row.top)},
        {SheetBox::left, decimal(row.left)},
        {SheetBox::cellHeight, decimal(row.cellHeight)},
        {SheetBox::cellWidth, decimal(row.cellWidth)},
        {SheetBox::row, IntToStr(row.row)},
        {SheetBox::col, IntToStr(row.col)},
        {SheetBox::height, IntToStr(row.height)},
        {SheetBox::horizontal, decimal(row.horizontal)},
        {SheetBox::vertical, decimal(row.vertical)},
        {SheetBox::space3, decimal(row.space3)},
        {SheetBox::barWidthReduction, IntToStr(row.barWidthReduction)},
        {SheetBox::barcode, row.barcode ? row.barcode : ""},
        {SheetBox::string1H, decimal(row.string1H)},
        {SheetBox::string1V, decimal(row.string1V)},
        {SheetBox::string2H, decimal(row.string2H)},
        {SheetBox::string2V, decimal(row.string2V)},
        {SheetBox::string3H, decimal(row.string3H)},
        {SheetBox::string3V, decimal(row.string3V)},
        {SheetBox::string4H, decimal(row.string4H)},
        {SheetBox::string4V, decimal(row.string4V)},
        {SheetBox::string5H, decimal(row.string5H)},
        {SheetBox::string5V, decimal(row.string5V)},
        {SheetBox::string6H, decimal(row.string6H)},
        {SheetBox::string6V, decimal(row.string6V)},
    };
    // These entries use the same SheetBox keys that boxFont looks up; the barcode box's font also
    // serves the symbol's value line below.
    fonts_ = {
        {SheetBox::barcode, fontOf(row.barcodeFont, row.barcodeColor)},
        {SheetBox::string1, fontOf(row.string1Font, row.string1Color)},
        {SheetBox::string2, fontOf(row.string2Font, row.string2Color)},
        {SheetBox::string3, fontOf(row.string3Font, row.string3Color)},
        {SheetBox::string4, fontOf(row.string4Font, row.string4Color)},
        {SheetBox::string5, fontOf(row.string5Font, row.string5Color)},
        {SheetBox::string6, fontOf(row.string6Font, row.string6Color)},
    };
    // The row's display flag and the barcode font are set after the shared set-up, so they are the
    // values the symbol keeps.
    setUpSheetSymbol(symbol_);
    symbol_.SetShowText(row.display ? bcoCode : bcoNone);
    symbol_.SetShowTextFont(fonts_[SheetBox::barcode]);
}

std::string StoredSheetForm::boxText(SheetBox box) const
{
    // find, unlike operator[], adds no entry during a const lookup; a missing box reads as an
    // empty string.
    const auto found = texts_.find(box);
    return found == texts_.end() ? std::string() : found->second;
}

TFont StoredSheetForm::boxFont(SheetBox box) const
{
    // A box with no font entry gets a default-constructed TFont.
    const auto found = fonts_.find(box);
    return found == fonts_.end() ? TFont{} : found->second;
}

// A value that does not fit ends the command-line run with this message instead of a question.
void StoredSheetForm::reportFitFailure(const std::string& message) { throw std::runtime_error(message); }
