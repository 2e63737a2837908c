// The main window's label commands: the print run (F11) and "條碼設定".
#include "app/TMainForm.h"

#include <QLabel>

#include <charconv>

#include "items/ItemGridModel.h"
#include "labels/PrintJob.h"
#include "labels/PrintProgress.h"
#include "labels/PrintSelection.h"
#include "platform/Convert.h"
#include "platform/qt/QtText.h"

namespace {

// An item as the list shows it in a row.
Item itemAt(const ItemGridModel& model, int row)
{
    Item item;
    const std::string& id = model.cell(0, row);
    std::from_chars(id.data(), id.data() + id.size(), item.id);
    item.barcode = model.cell(1, row);
    for (int s = 0; s < 6; ++s)
        item.strings[static_cast<std::size_t>(s)] = model.cell(s + 2, row);
    item.count = StrToInt(model.cell(8, row));
    return item;
}

// The list's selected rows, in list order.
class ListSelection : public PrintSelection {
public:
    explicit ListSelection(const ItemGridModel& model) : model_(model) {}
    bool empty() const override { return model_.rows() < 2 || model_.selectedCount() == 0; }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (int row = 1; row < model_.rows(); ++row)
            if (model_.rowSelected(row))
                take(itemAt(model_, row));
    }

private:
    const ItemGridModel& model_;
};

} // namespace

void TMainForm::printActionExecute()
{
    std::size_t printed = 0;
    const PrintRunOutcome outcome = runPrintJob(ListSelection(gridModel), this, &startCells, &printed);
    // A run printed sheet by sheet closes with its count; a previewed sheet prints from its window.
    if (outcome == PrintRunOutcome::Printed)
        statusPanels[2]->setText(toQString(printedLine(printed)));
}

void TMainForm::settingButtonClick()
{
    std::optional<LabelText> sample;
    if (const int row = gridModel.currentRow(); row > 0)
        sample = labelTextOf(itemAt(gridModel, row));
    runSettingsCommand(sample, this, &startCells);
}
