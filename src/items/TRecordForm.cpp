/*
 * Runs the item dialog and moves one Record between its controls. showRecord fills the boxes and
 * the user edits them. saveActionExecute checks the barcode and print count and closes with mrOk
 * only when both pass. storeRecord then copies the texts into buffer and points the record's
 * fields at them. Save, cancel and help are QActions with window-wide shortcuts, and the buttons
 * take their text and tooltip and trigger them. Enter in the filtered one-line boxes moves focus
 * on.
 */
#include "items/TRecordForm.h"

#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/HelpPage.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtText.h"

#include "ui_RecordForm.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

void bindButton(QPushButton* button, QAction* action)
{
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    // The click goes through the action, so the shortcut and the button run the same slot; caption
    // and tooltip are copied once, at binding.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
}

} // namespace

std::string checkPrintCount(const std::string& text)
{
    int value;
    try {
        // StrToInt's conversion message is returned as it stands, so text like "abc" is reported
        // as a conversion error and not as out of range.
        value = StrToInt(text);
    } catch (const EConvertError& e) {
        return e.what();
    }
    // "40000" converts but lies above 32767, so the message quotes the typed text before the range
    // note.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return "'" + text + "' " + codepage::msg("超出列印數量的範圍 -32768 至 32767.");
    return {};
}

TRecordForm::TRecordForm(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::RecordForm>())
{
    ui->setupUi(this);

    setFixedSize(800, 600);
    QFont formFont(QString::fromUtf8("細明體"));
    formFont.setPixelSize(16);
    setFont(formFont);

    // Adding the actions to the dialog with WindowShortcut lets their shortcuts fire from any
    // control in it.
    for (QAction* action : {ui->saveAction, ui->cancelAction, ui->helpAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(ui->saveAction, &QAction::triggered, this, &TRecordForm::saveActionExecute);
    connect(ui->cancelAction, &QAction::triggered, this, &TRecordForm::cancelActionExecute);
    connect(ui->helpAction, &QAction::triggered, this, &TRecordForm::helpActionExecute);
    bindButton(ui->uSave, ui->saveAction);
    bindButton(ui->uCancel, ui->cancelAction);
    bindButton(ui->helpButton, ui->helpAction);

    // string3 and remark take setPlainText and are left out, so Enter there stays a line break.
    for (QLineEdit* box : {ui->barcode, ui->string1, ui->string2, ui->string4, ui->string5, ui->string6, ui->count})
        box->installEventFilter(this);
    ui->barcode->setFocus();
}

TRecordForm::~TRecordForm() = default;

void TRecordForm::showRecord(const Record& record)
{
    // A null field pointer shows as an empty box.
    auto text = [](const char* field) { return toQString(field ? field : ""); };
    ui->barcode->setText(text(record.barcode));
    ui->string1->setText(text(record.string1));
    ui->string2->setText(text(record.string2));
    ui->string3->setPlainText(text(record.string3));
    ui->string4->setText(text(record.string4));
    ui->string5->setText(text(record.string5));
    ui->string6->setText(text(record.string6));
    ui->count->setText(toQString(IntToStr(record.count)));
    ui->remark->setPlainText(text(record.remark));
}

void TRecordForm::storeRecord(Record& record)
{
    // Each box is converted with fromQString and copied into buffer; the record's fields point at
    // those copies.
    auto put = [this](const QString& text) { return buffer.put(fromQString(text).c_str()); };
    record.barcode = put(ui->barcode->text());
    record.string1 = put(ui->string1->text());
    record.string2 = put(ui->string2->text());
    record.string3 = put(ui->string3->toPlainText());
    record.string4 = put(ui->string4->text());
    record.string5 = put(ui->string5->text());
    record.string6 = put(ui->string6->text());
    record.remark = put(ui->remark->toPlainText());
    // The cast narrows to 16 bits; saveActionExecute has already kept the value in range through
    // checkPrintCount.
    record.count = static_cast<std::int16_t>(StrToInt(fromQString(ui->count->text())));
}

void TRecordForm::saveActionExecute()
{
    const std::string code = fromQString(ui->barcode->text());
    // An empty barcode is blank too, since all_of is true on an empty range; so is one made only
    // of spaces or control bytes.
    const bool blank =
        std::all_of(code.begin(), code.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (blank) {
        showMessageBox(codepage::msg("條碼錯誤"), this);
        ui->barcode->setFocus();
        return;
    }
    // A ui->count that cannot be stored keeps the dialog open with everything typed.
    const std::string countProblem = checkPrintCount(fromQString(ui->count->text()));
    if (!countProblem.empty()) {
        showMessageBox(countProblem, this);
        ui->count->setFocus();
        ui->count->selectAll();
        return;
    }
    // The modal result is mrOk (1), which is the only way the dialog reports a save.
    done(mrOk);
}

void TRecordForm::cancelActionExecute() { done(mrCancel); }

void TRecordForm::helpActionExecute() { showHelpPage(database.rootPath, mainHelpPage, *this); }

bool TRecordForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are offered to idKeyPress; anything it does not take goes to QDialog's
    // filter.
    if (event->type() == QEvent::KeyPress && idKeyPress(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TRecordForm::idKeyPress(QObject*, QEvent* event)
{
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // Returning true consumes the key, so the line edit never receives the Enter.
    focusNextChild();
    return true;
}
