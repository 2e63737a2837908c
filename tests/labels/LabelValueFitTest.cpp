// What the new symbologies of the 形式 list make of a label's value before drawing it: UPC-E
// and the add-ons held to their lengths, Code 128 set A and the full-ASCII codes refusing what
// their encoders would drop or replace. UPC-E check digits are the published examples; the
// sheets that scan are in SymbologyEntriesTest.
#include <gtest/gtest.h>

#include "labels/LabelValueFit.h"
#include "platform/CodePage.h"

namespace {

TEST(LabelValueFit, UpcEAndTheAddOnsTakeTheirDigitsInEachWrittenForm)
{
    struct Case {
        TBarcodeType type;
        const char* typed;
        const char* drawn;
    } cases[] = {
        {bcCodeUPC_E0, "123456", "1234565"},   // UPC-A 012345000065
        {bcCodeUPC_E0, "1234560", "1234565"},  // a wrong check digit is recomputed
        {bcCodeUPC_E0, "01234565", "1234565"}, // as scanners report it
        {bcCodeUPC_E0, "425261", "4252614"},   // UPC-A 042100005264
        {bcCodeUPC_E0, "5261", "0052614"},     // short values get leading zeros
        {bcCodeUPC_E1, "16543214", "6543214"}, // number system 1
        {bcCodeUPC_Supp2, "7", "07"},
        {bcCodeUPC_Supp2, "42", "42"},
        {bcCodeUPC_Supp5, "2495", "02495"},
        {bcCodeCodabar, "A+1", "A+1"}, // left to its encoder
        {bcCodeEAN13, "123", "0000000001236"},
        {bcCode128A, "TOLV-128A_", "TOLV-128A_"},
        {bcCode39Extended, "Tolvane~", "Tolvane~"},
    };
    for (const Case& c : cases) {
        const FittedValue fitted = fitLabelValue(c.type, c.typed, csmModulo10);
        EXPECT_EQ(fitted.refusal, "") << c.typed;
        EXPECT_EQ(fitted.text, c.drawn) << c.typed;
    }
}

TEST(LabelValueFit, ValuesTheSymbolWouldAlterAreRefusedWithTheReason)
{
    struct Case {
        TBarcodeType type;
        std::string typed;
        const char* why; // UTF-8
    } cases[] = {
        {bcCodeUPC_E0, "12a456", "UPC_E0 條碼的首字串必須是數字."},
        {bcCodeUPC_E0, "11234565",
         "UPC_E0 條碼是 6 位數字, 可以加上檢查碼, 或寫成系統碼 0 加 6 位數字加檢查碼 (共 8 位)."},
        {bcCodeUPC_E1, "123456789",
         "UPC_E1 條碼是 6 位數字, 可以加上檢查碼, 或寫成系統碼 1 加 6 位數字加檢查碼 (共 8 位)."},
        {bcCodeUPC_Supp2, "123", "UPC Supp2 條碼最多只能有 2 位數字."},
        {bcCodeUPC_Supp5, "524951", "UPC Supp5 條碼最多只能有 5 位數字."},
        {bcCodeUPC_Supp5, " 5249", "UPC Supp5 條碼的首字串必須是數字."},
        {bcCode128A, "Tolvane", "條碼含有 Code128A 不能編碼的字元."},
        {bcCodeEAN128A, "A\tB", "條碼含有 EAN128A 不能編碼的字元."},
        {bcCode39Extended, codepage::fromUtf8("條碼"), "條碼含有 Code39 Extended 不能編碼的字元."},
        {bcCode93Extended, "caf\xE9", "條碼含有 Code93 Extended 不能編碼的字元."},
    };
    for (const Case& c : cases) {
        const FittedValue fitted = fitLabelValue(c.type, c.typed, csmModulo10);
        EXPECT_EQ(codepage::toUtf8(fitted.refusal), c.why) << c.typed;
    }
}

} // namespace
