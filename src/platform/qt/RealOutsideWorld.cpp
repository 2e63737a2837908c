// The outside world of a program with windows: its dialogs need Qt Widgets.
#include "platform/qt/OutsideWorld.h"

#include "platform/qt/FontChoiceDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/TYesNoForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

void RealOutsideWorld::showMessage(const std::string& text, QWidget* owner)
{
    TYesNoForm dialog(owner);
    dialog.showMessage(text);
    dialog.exec();
}

bool RealOutsideWorld::askYesNo(const std::string& text, QWidget* owner)
{
    TYesNoForm dialog(owner);
    dialog.showQuestion(text);
    return dialog.exec() == TYesNoForm::mrYes;
}

void RealOutsideWorld::showError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), toQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool RealOutsideWorld::openDocument(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}

QString RealOutsideWorld::askSaveFile(const SaveFileQuestion& question, QWidget* owner)
{
    QFileDialog dialog(owner, question.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(question.filter);
    dialog.setDefaultSuffix(question.suffix);
    if (!question.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

std::optional<ControlFont> RealOutsideWorld::askFont(const ControlFont& current, QWidget* owner)
{
    return FontChoiceDialog::ask(current, owner);
}
