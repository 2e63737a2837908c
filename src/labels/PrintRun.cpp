/*
 * Turns a selection into per-sheet label lists, classifies a run by its sheet count, and checks
 * item values against a 2D symbology before anything prints; each walks the selection once through
 * forEach, skipping items whose count is 0 or less.
 */
#include "labels/PrintRun.h"

#include "barcode/MatrixCodes.h"
#include "labels/PrintSelection.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

std::vector<std::vector<LabelText>> pageLabels(const PrintSelection& items, int labelsPerSheet, int firstSheetLabels)
{
    std::vector<std::vector<LabelText>> sheets;
    items.forEach([&](const Item& item) {
        if (item.count <= 0)
            return;
        const LabelText label = labelTextOf(item);
        for (int n = item.count; n > 0; --n) {
            // While at most one sheet exists the room is firstSheetLabels; with 2 for the first
            // sheet, 10 per sheet and 13 labels, sheets hold 2, 10 and 1.
            const std::size_t room =
                static_cast<std::size_t>(std::max(0, sheets.size() <= 1 ? firstSheetLabels : labelsPerSheet));
            if (sheets.empty() || sheets.back().size() >= room)
                sheets.emplace_back();
            sheets.back().push_back(label);
        }
    });
    return sheets;
}

PrintRunOutcome outcomeOf(std::size_t sheets)
{
    return sheets == 0   ? PrintRunOutcome::NothingToDo
           : sheets == 1 ? PrintRunOutcome::Previewed
                         : PrintRunOutcome::Printed;
}

void requireMatrixValues(const PrintSelection& items, TBarcodeType type)
{
    if (!isMatrixType(type))
        return;
    items.forEach([&](const Item& item) {
        if (item.count <= 0)
            return;
        try {
            encodeMatrix(type, item.barcode);
        } catch (const EMatrixValueError& e) {
            // The encoder's message is kept with the item's ID in front, and the throw ends the
            // walk at the first failing item.
            throw EMatrixValueError(codepage::msg("項目 ID ") + IntToStr(item.id) + ": " + e.what());
        }
    });
}
