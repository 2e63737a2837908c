/*
 * valueChangeOf chooses by type: types with an EAN fit rule go to eanChange, Code 39 and Code 128
 * A/B go to characterChange, and all others get nothing. Each result pairs the value the symbol
 * will carry with a message. Messages are built in UTF-8 and converted with codepage::fromUtf8.
 * Pieces that are already in the active code page, such as quoted text, are converted back with
 * toUtf8 or appended after the conversion.
 */
#include "labels/ValueChange.h"

#include "barcode/Encoders.h"
#include "barcode/Symbology.h"
#include "labels/EanFit.h"
#include "platform/CodePage.h"

namespace {

// The result is in the active code page.
std::string quoted(const std::string& text) { return codepage::fromUtf8("「") + text + codepage::fromUtf8("」"); }

// A typed check digit that is not the computed one, and digits after it, are dropped.
std::optional<ValueChange> eanChange(TBarcodeType type, const EanFitRule& rule, const std::string& typed)
{
    // A value fitEanText refuses, or one no longer than the data digits, gets no message here.
    const auto fitted = fitEanText(type, typed, csmModulo10);
    const auto data = static_cast<std::size_t>(rule.dataDigits);
    if (!fitted || typed.size() <= data)
        return std::nullopt;
    std::string why;
    const char check = fitted->back();
    // With dataDigits 12 and 14 typed digits, typed[12] is compared with the computed check digit,
    // and the 14th digit is reported as extra.
    if (typed[data] != check)
        why = "檢查碼應為 " + std::string(1, check) + ", 不是 " + std::string(1, typed[data]);
    if (typed.size() > data + 1) {
        if (!why.empty())
            why += "; ";
        // quoted returns code-page text, so it goes back to UTF-8 before joining the UTF-8
        // message.
        why += "多出的數字" + codepage::toUtf8(quoted(typed.substr(data + 1))) + "不會印在條碼裡";
    }
    if (why.empty())
        return std::nullopt;
    return ValueChange{*fitted, codepage::fromUtf8(why + ", 條碼會印成 ") + *fitted + "."};
}

std::optional<ValueChange> characterChange(TBarcodeType type, const std::string& typed)
{
    std::string carried;
    const char* what = nullptr;
    switch (type) {
    case bcCode39:
        carried = code39Carries(typed);
        what = " 不能編碼的字元會被略過";
        break;
    case bcCode128A:
    case bcCodeEAN128A:
    case bcCode128B:
    case bcCodeEAN128B:
        carried = code128Carries(typed, type == bcCode128A || type == bcCodeEAN128A);
        what = " 不能編碼的字元會印成空格";
        break;
    default: return std::nullopt;
    }
    if (carried == typed)
        return std::nullopt;
    const Symbology* s = symbologyOf(type);
    // An unknown symbology leaves the name empty, and the message still builds.
    return ValueChange{carried, codepage::fromUtf8(std::string(s ? s->name : "") + what + ", 條碼會印成") +
                                    quoted(carried) + "."};
}

} // namespace

std::optional<ValueChange> valueChangeOf(TBarcodeType type, const std::string& typed)
{
    if (const EanFitRule* rule = eanFitRule(type))
        return eanChange(type, *rule, typed);
    return characterChange(type, typed);
}
