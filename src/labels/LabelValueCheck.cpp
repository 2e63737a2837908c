#include "labels/LabelValueCheck.h"

#include <exception>

#include "barcode/Barcode.h"
#include "labels/EanFit.h"
#include "labels/LabelLists.h"
#include "labels/PrintRun.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

std::vector<std::string> refusedBarcodeValues(int codeIndex, const PrintItemSource& items)
{
    std::vector<std::string> problems;
    if (codeIndex < 0 || codeIndex >= kBarcodeTypeCount)
        return problems;
    const TBarcodeType type = kBarcodeTypes[codeIndex].type;
    TBarcodeSymbol symbol;
    setUpSheetSymbol(symbol);
    symbol.SetTyp(type);
    for (int row = 1; row < items.rowCount(); ++row) {
        if (!items.rowSelected(row))
            continue;
        try {
            if (StrToInt(items.cell(8, row)) <= 0)
                continue;
        } catch (const EConvertError&) {
            continue; // the run reports the count itself
        }
        const std::string value = items.cell(1, row);
        std::string why;
        if (const EanFitRule* rule = eanFitRule(type)) {
            if (!fitEanText(type, value, symbol.CheckSumMethod()))
                why = codepage::msg(rule->message);
        } else {
            try {
                symbol.SetText(value);
                symbol.GetWidth(); // encodes
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        if (!why.empty())
            problems.push_back(codepage::msg("條碼 ") + value + " (" + kBarcodeTypes[codeIndex].caption + "): " + why);
    }
    return problems;
}
