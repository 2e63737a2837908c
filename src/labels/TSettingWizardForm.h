#pragma once
// The setting wizard: two steps that derive the label cells from the paper, its margins
// and the numbers of rows and columns, then ask for the barcode's offset in a cell.
// It works on copies of the label window's texts and stores nothing itself.
#include "labels/WizardRules.h"

#include <QDialog>

#include <QString>

#include <array>
#include <memory>

class QLineEdit;
namespace Ui {
class SettingWizardForm;
}

class TSettingWizardForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingWizardForm(QWidget* owner = nullptr);
    ~TSettingWizardForm() override;

    // The twelve texts that travel between the label window and the wizard, in copy order;
    // the controls holding them have these names here and on the label window.
    static const char* const kCopiedFields[12];
    // The paper list's entry and the twelve texts.
    struct Sheet {
        int paper = -1;
        std::array<QString, 12> texts;
    };
    // Opens on the paper step with the window's sheet. The texts travel unchecked; choosing
    // the paper by program keeps the wizard's remembered page size and the copied texts.
    void showSheet(const Sheet& sheet);
    Sheet sheet() const;

    bool onCellStep() const;
    // Page fields editable (white) for "自定", read-only (silver) for a listed paper.
    void setPageFieldsEditable(bool editable);

    // Handlers.
    void pageSizeChange();
    void colChange();
    void rowChange();
    void nextButtonClick();
    void previousButtonClick();
    void cancelButtonClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* field(const char* name) const;

    std::unique_ptr<Ui::SettingWizardForm> ui_;
    WizardPageMemory pageMemory_;
};
