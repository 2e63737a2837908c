#include "labels/LabelValueFit.h"

#include "barcode/Encoders.h"
#include "barcode/Symbology.h"
#include "labels/EanFit.h"
#include "labels/LabelLists.h"
#include "platform/CodePage.h"

namespace {

std::string nameOf(TBarcodeType type)
{
    const Symbology* s = symbologyOf(type);
    return s ? s->name : "";
}

FittedValue refuse(const std::string& utf8) { return {{}, codepage::fromUtf8(utf8)}; }

// UPC-E takes its six digits, optionally followed by a check digit (computed afresh, as the
// EAN fits do) or framed as scanners report it: number system, six digits, check digit.
FittedValue fitUpcE(TBarcodeType type, const std::string& value)
{
    const char numberSystem = type == bcCodeUPC_E1 ? '1' : '0';
    const std::string name = nameOf(type);
    if (!allDigits(value))
        return refuse(name + " 條碼的首字串必須是數字.");
    std::string digits = value;
    if (digits.size() == 8 && digits.front() == numberSystem)
        digits = digits.substr(1, 6);
    else if (digits.size() == 7)
        digits.pop_back();
    else if (digits.size() > 6)
        return refuse(name + " 條碼是 6 位數字, 可以加上檢查碼, 或寫成系統碼 " + numberSystem +
                      " 加 6 位數字加檢查碼 (共 8 位).");
    digits.insert(0, 6 - digits.size(), '0');
    // The encoder puts the check digit, from the equivalent UPC-A number, in the seventh place.
    const EncodeOptions complete{true, csmModulo10};
    return {(type == bcCodeUPC_E1 ? encodeUpcE1 : encodeUpcE0)(digits + '0', complete).value, {}};
}

// The add-ons carry exactly their two or five digits; a longer value would lose its tail.
FittedValue fitAddOn(TBarcodeType type, const std::string& value)
{
    const std::size_t length = type == bcCodeUPC_Supp2 ? 2 : 5;
    const std::string name = nameOf(type);
    if (!allDigits(value))
        return refuse(name + " 條碼的首字串必須是數字.");
    if (value.size() > length)
        return refuse(name + " 條碼最多只能有 " + std::to_string(length) + " 位數字.");
    return {std::string(length - value.size(), '0') + value, {}};
}

// Code 128 set A has the characters from the space to '_' and nothing else; the full-ASCII
// codes have the codes below 128.
bool encodesWhole(TBarcodeType type, const std::string& value)
{
    for (unsigned char c : value) {
        const bool setA = type == bcCode128A || type == bcCodeEAN128A;
        if (setA ? (c < 32 || c > 95) : c > 127)
            return false;
    }
    return true;
}

} // namespace

FittedValue fitLabelValue(TBarcodeType type, const std::string& value, TCheckSumMethod method)
{
    if (const EanFitRule* rule = eanFitRule(type)) {
        if (auto fitted = fitEanText(type, value, method))
            return {std::move(*fitted), {}};
        return {{}, codepage::msg(rule->message)};
    }
    switch (type) {
    case bcCodeUPC_E0:
    case bcCodeUPC_E1: return fitUpcE(type, value);
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return fitAddOn(type, value);
    case bcCode128A:
    case bcCodeEAN128A:
    case bcCode39Extended:
    case bcCode93Extended:
        if (!encodesWhole(type, value))
            return refuse("條碼含有 " + nameOf(type) + " 不能編碼的字元.");
        return {value, {}};
    default: return {value, {}};
    }
}
