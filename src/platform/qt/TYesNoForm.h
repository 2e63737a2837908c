#pragma once
// The program's own message and question dialog: Chinese captions and keys that are the
// same everywhere. Modal results: 1 yes, 7 no (0 when closed by its close box).
#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class YesNoForm;
}

class TYesNoForm : public QDialog {
    Q_OBJECT
public:
    enum { mrYes = 1, mrNo = 7 };

    explicit TYesNoForm(QWidget* owner);
    ~TYesNoForm() override;

    // A message (text in the active code page) with one "確定" button; every answer key
    // closes it.
    void showMessage(const std::string& text);
    // A question; a one-line text sits nearer the middle.
    void showQuestion(const std::string& text);

    void YesActionExecute();
    void NoActionExecute();

private:
    std::unique_ptr<Ui::YesNoForm> ui;
};
