// The main window's label commands: the print run (F11) and "條碼設定".
#include "app/TMainForm.h"

#include <QLabel>

#include "items/ItemGridModel.h"
#include "labels/PrintJob.h"
#include "labels/PrintProgress.h"
#include "labels/PrintSelection.h"
#include "platform/qt/QtText.h"

namespace {

// The list's selected rows, in list order.
class ListSelection : public PrintSelection {
public:
    explicit ListSelection(const ItemGridModel& model) : model_(model) {}
    bool empty() const override { return model_.rows() < 2 || model_.selectedCount() == 0; }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (int row = 1; row < model_.rows(); ++row)
            if (model_.rowSelected(row))
                if (Item item = model_.item(row); item.id != 0) // 0: removed since listed
                    take(item);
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
        sample = labelTextOf(gridModel.item(row));
    runSettingsCommand(sample, this, &startCells);
}
