#include "labels/PrintRun.h"

#include "barcode/MatrixCodes.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/StringGrid.h"

namespace {
constexpr int kIdColumn = 0;
constexpr int kBarcodeColumn = 1;
constexpr int kCountColumn = 8;

// The hand-over grid never has fewer than one row.
void setRows(StringGrid& grid, int rows) { grid.setRowCount(rows < 1 ? 1 : rows); }
} // namespace

bool hasPrintSelection(const PrintItemSource& items) { return items.rowCount() >= 2 && items.selectedCount() > 0; }

void requireMatrixValues(const PrintItemSource& items, TBarcodeType type)
{
    if (!isMatrixType(type))
        return;
    for (int i = 1; i < items.rowCount(); ++i) {
        if (!items.rowSelected(i) || StrToInt(items.cell(kCountColumn, i)) <= 0)
            continue;
        try {
            encodeMatrix(type, items.cell(kBarcodeColumn, i));
        } catch (const EMatrixValueError& e) {
            throw EMatrixValueError(codepage::msg("項目 ID ") + items.cell(kIdColumn, i) + ": " + e.what());
        }
    }
}

PrintRunOutcome pageLabels(const PrintItemSource& items, int labelsPerSheet, StringGrid& handOver,
                           SheetActions& actions)
{
    return pageLabels(items, labelsPerSheet, labelsPerSheet, handOver, actions);
}

PrintRunOutcome pageLabels(const PrintItemSource& items, int labelsPerSheet, int firstSheetLabels, StringGrid& handOver,
                           SheetActions& actions)
{
    if (!hasPrintSelection(items))
        return PrintRunOutcome::NothingToDo;

    setRows(handOver, 1);
    bool printed = false;
    int labels = 0;
    const int rows = items.rowCount();
    const int cols = items.colCount();
    for (int i = 1; i < rows; ++i) {
        if (!items.rowSelected(i))
            continue;
        for (int n = StrToInt(items.cell(kCountColumn, i)); n > 0; --n) {
            // The grid holds the labels plus one empty slot for the next label.
            const int sheetLabels = printed ? labelsPerSheet : firstSheetLabels;
            if (handOver.rowCount() == sheetLabels + 1) {
                setRows(handOver, sheetLabels);
                actions.renderSheet();
                actions.printSheet();
                setRows(handOver, 1);
                printed = true;
            }
            const int slot = handOver.rowCount() - 1;
            for (int j = 1; j < cols; ++j)
                handOver.setCell(j - 1, slot, items.cell(j, i));
            setRows(handOver, handOver.rowCount() + 1);
            ++labels;
        }
    }
    // No label at all: the one row left would only hold an earlier run's leftovers.
    if (labels == 0)
        return PrintRunOutcome::NothingToDo;

    setRows(handOver, handOver.rowCount() - 1);
    actions.renderSheet();
    if (printed) {
        actions.printSheet();
        return PrintRunOutcome::Printed;
    }
    actions.showPreview();
    return PrintRunOutcome::Previewed;
}
