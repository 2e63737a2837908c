#include "platform/qt/TYesNoForm.h"

#include "platform/CodePage.h"
#include "platform/qt/QtText.h"
#include "ui_YesNoForm.h"

#include <QFont>
#include <QKeySequence>

namespace {

QFont pixelFont(const char* family, int pixels, bool bold = false)
{
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A button shows its action's caption and runs it when pressed.
void bindButton(QPushButton* button, QAction* action)
{
    button->setText(action->text());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

} // namespace

TYesNoForm::TYesNoForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::YesNoForm>())
{
    ui->setupUi(this);
    QLabel* msg = ui->msg;
    QPushButton* YesButton = ui->YesButton;
    QPushButton* NoButton = ui->NoButton;
    QAction* YesAction = ui->YesAction;
    QAction* NoAction = ui->NoAction;
    QAction* Action1 = ui->Action1;
    QAction* Action2 = ui->Action2;

    setFixedSize(559, 220);
    setFont(pixelFont("細明體", 19));
    msg->setFont(pixelFont("細明體", 16, true));
    YesButton->setFont(pixelFont("MingLiU", 16));
    NoButton->setFont(pixelFont("MingLiU", 16));

    for (QAction* action : {YesAction, NoAction, Action1, Action2}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(YesAction, &QAction::triggered, this, &TYesNoForm::YesActionExecute);
    connect(Action1, &QAction::triggered, this, &TYesNoForm::YesActionExecute);
    connect(NoAction, &QAction::triggered, this, &TYesNoForm::NoActionExecute);
    connect(Action2, &QAction::triggered, this, &TYesNoForm::NoActionExecute);
    bindButton(YesButton, YesAction);
    bindButton(NoButton, NoAction);
    // The captions' accelerators give Alt+Y and Alt+N; where the platform turns
    // mnemonics off, the actions take those keys themselves.
    if (QKeySequence::mnemonic(YesAction->text()).isEmpty()) {
        YesAction->setShortcuts({YesAction->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Y)});
        NoAction->setShortcuts({NoAction->shortcut(), QKeySequence(Qt::ALT | Qt::Key_N)});
    }

    // "No" holds the first focus, so a hasty Enter never answers yes.
    setTabOrder(NoButton, YesButton);
    NoButton->setFocus();
}

TYesNoForm::~TYesNoForm() = default;

void TYesNoForm::showMessage(const std::string& text)
{
    ui->msg->setText(toQString(text));
    ui->NoButton->hide();
    ui->YesButton->setText(toQString(codepage::msg("確定")));
    ui->YesButton->move(220, ui->YesButton->y());
    ui->YesButton->setFocus();
    // Both actions stay active, so F4, Y, Esc and N all close the message.
}

void TYesNoForm::showQuestion(const std::string& text)
{
    ui->msg->setText(toQString(text));
    // Byte length in the code page: a one-line question sits nearer the middle.
    if (text.size() < 50)
        ui->msg->move(ui->msg->x(), 40);
}

void TYesNoForm::YesActionExecute() { done(mrYes); }

void TYesNoForm::NoActionExecute() { done(mrNo); }
