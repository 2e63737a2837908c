#include "labels/LabelValueCheck.h"

#include <exception>

#include "barcode/Barcode.h"
#include "labels/EanFit.h"
#include "labels/LabelLists.h"
#include "labels/PrintSelection.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"

std::vector<RefusedValue> refusedBarcodeValues(const LabelLayout& layout, const PrintSelection& items)
{
    std::vector<RefusedValue> problems;
    const auto type = barcodeTypeOf(layout);
    if (!type)
        return problems;
    TBarcodeSymbol symbol;
    setUpSheetSymbol(symbol, layout);
    items.forEach([&](const Item& item) {
        if (item.count <= 0)
            return;
        std::string why;
        if (const EanFitRule* rule = eanFitRule(*type)) {
            if (!fitEanText(*type, item.barcode, symbol.CheckSumMethod()))
                why = codepage::msg(rule->message);
        } else {
            try {
                symbol.SetText(item.barcode);
                symbol.GetWidth(); // encodes
            } catch (const std::exception& e) {
                why = e.what();
            }
        }
        if (!why.empty())
            problems.push_back({item.barcode, codepage::msg("條碼 ") + item.barcode + " (" +
                                                  kBarcodeTypes[layout.code].caption + "): " + why});
    });
    return problems;
}
