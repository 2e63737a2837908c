/*
 * Turns an encoder's refusal into a user message. Matrix-code errors pass through as they are.
 * Other errors are matched on their fixed English text by exact equality, by substring or by
 * prefix, and anything unmatched follows a generic lead with its own text.
 */
#include "labels/ValueRefusal.h"

#include <string_view>

#include "barcode/MatrixCodes.h"
#include "barcode/Symbology.h"
#include "platform/CodePage.h"

std::string valueRefusalText(TBarcodeType type, const EBarcodeError& error)
{
    // A 2D symbol's refusal already names what is wrong, in the user's words.
    if (dynamic_cast<const EMatrixValueError*>(&error))
        return error.what();
    // A type with no symbology gives an empty name in the messages.
    const Symbology* s = symbologyOf(type);
    const std::string name = s ? s->name : "";
    const std::string_view what = error.what();
    std::string utf8;
    // rfind with position 0 serves as a starts-with test for the length error.
    if (what == "Barcode must be numeric")
        utf8 = name + " 條碼只能有數字.";
    else if (what.find("bad Data") != std::string_view::npos)
        utf8 = "條碼含有 " + name + " 不能編碼的字元.";
    else if (what.rfind("Invalid Text len", 0) == 0)
        utf8 = "條碼的長度不合 " + name + " 的規定.";
    else
        utf8 = "無法產生條碼: " + std::string(what);
    return codepage::fromUtf8(utf8);
}
