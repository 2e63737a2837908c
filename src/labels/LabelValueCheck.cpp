/*
 * Finds the selected items whose barcode the layout's symbology refuses. Each item with a positive
 * count is first fitted by fitLabelValue. A value that passes is then given to one symbol set up
 * as the sheet sets it, so encoder errors are caught as well. Each refusal becomes a line naming
 * the barcode, the type's caption and the reason.
 */
#include "labels/LabelValueCheck.h"

#include <exception>

#include "barcode/Barcode.h"
#include "labels/LabelLists.h"
#include "labels/LabelValueFit.h"
#include "labels/PrintSelection.h"
#include "labels/SheetRenderer.h"
#include "labels/ValueRefusal.h"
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
        // Items with no labels to print are skipped.
        if (item.count <= 0)
            return;
        FittedValue fitted = fitLabelValue(*type, item.barcode, symbol.CheckSumMethod());
        std::string why = std::move(fitted.refusal);
        if (why.empty()) {
            try {
                symbol.SetText(fitted.text);
                // The width forces the value to be encoded, so an encoder's refusal is thrown here
                // rather than during printing.
                symbol.GetWidth(); // encodes
            } catch (const EBarcodeError& e) {
                why = valueRefusalText(*type, e);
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
