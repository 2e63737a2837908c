// The label window's "設定精靈": the wizard works on copies of the window's sheet texts
// and hands them back only when it is finished.
#include "labels/LabelLists.h"
#include "labels/TBarcode5Form.h"
#include "labels/TSettingWizardForm.h"
#include "ui_Barcode5Form.h"

#include <QLineEdit>

void TBarcode5Form::settingButtonClick()
{
    // The window's fields of the wizard's names, in the order the texts travel.
    const std::array<QLineEdit*, 12> fields = {ui->pageHeight, ui->pageWidth, ui->top,        ui->left,
                                               ui->right,      ui->bottom,    ui->col,        ui->row,
                                               ui->cellHeight, ui->cellWidth, ui->horizontal, ui->vertical};

    TSettingWizardForm wizard(this);
    TSettingWizardForm::Sheet mine{ui->pageSize->currentIndex(), {}};
    for (std::size_t i = 0; i < fields.size(); ++i)
        mine.texts[i] = fields[i]->text();
    wizard.showSheet(mine);

    if (wizard.exec() != QDialog::Accepted)
        return;
    const TSettingWizardForm::Sheet edited = wizard.sheet();
    // The wizard's list ends before the roll, whose page follows from the cells: a roll stays one.
    ui->pageSize->setCurrentIndex(mine.paper == kRollPaper && edited.paper < 0 ? kRollPaper : edited.paper);
    applyPaperEditability();
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(edited.texts[i]);
    refreshClick();
}
