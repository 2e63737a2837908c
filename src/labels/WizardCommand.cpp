// The label window's "設定精靈": the wizard works on copies of the window's sheet texts
// and hands them back only when it is finished.
#include "labels/LabelLists.h"
#include "labels/Preflight.h"
#include "labels/TBarcode5Form.h"
#include "labels/TSettingWizardForm.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/OutsideWorld.h"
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
    nameStringsOutside();
}

void TBarcode5Form::nameStringsOutside()
{
    // The wizard sizes cells and moves no string: the user is told which ones the new cells
    // leave outside, to move them where they belong.
    const std::vector<PreflightProblem> outside = textsOutsideFirstLabel(previewModel(), 0, renderedSheet_);
    if (outside.empty())
        return;
    const RenderedCell& cell = renderedSheet_.cells.front();
    std::string text =
        codepage::fromUtf8("設定精靈沒有移動字串. 在 " + fixedText(cell.width, 2) + " × " + fixedText(cell.height, 2) +
                           " mm 的標籤格中, 這些字串超出標籤, 請調整它們的橫距或直距:");
    for (const PreflightProblem& p : outside)
        text += "\n" + p.message;
    outsideWorld().showMessage(text, this);
}
