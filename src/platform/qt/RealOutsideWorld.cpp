// The outside world of a program with windows: its dialogs need Qt Widgets.
#include "platform/qt/OutsideWorld.h"

#include "platform/qt/ChoiceDialog.h"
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
    // The dialog runs modally, and exec returns only once it is closed.
    TYesNoForm dialog(owner);
    dialog.showMessage(text);
    dialog.exec();
}

bool RealOutsideWorld::askYesNo(const std::string& text, QWidget* owner)
{
    TYesNoForm dialog(owner);
    dialog.showQuestion(text);
    // Closing by the close box gives 0, which counts as no.
    return dialog.exec() == TYesNoForm::mrYes;
}

std::size_t RealOutsideWorld::askChoice(const std::string& text, const std::vector<std::string>& choices,
                                        QWidget* owner)
{
    ChoiceDialog dialog(text, choices, owner);
    return dialog.ask();
}

void RealOutsideWorld::showError(const std::string& text)
{
    // The box is owned by the active window, which may be none.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), toQString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

bool RealOutsideWorld::openDocument(const std::string& path)
{
    // False when the desktop could not open the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}

QString RealOutsideWorld::askSaveFile(const SaveFileQuestion& question, QWidget* owner)
{
    QFileDialog dialog(owner, question.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(question.filter);
    dialog.setDefaultSuffix(question.suffix);
    // The dialog asks before overwriting only when the question wants it.
    if (!question.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog, or one with nothing selected, answers with an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

FileAnswer RealOutsideWorld::askFile(const FileQuestion& question, QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A save dialog never asks about overwriting, and leaves that to the caller.
    if (question.save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(question.filters);
    // A filter not in the list maps to the first one.
    auto filterIndex = [&](const QString& filter) {
        const qsizetype i = question.filters.indexOf(filter);
        return i < 0 ? 0 : static_cast<int>(i);
    };
    // With no suffixes given, value(0) gives an empty default suffix.
    dialog.setDefaultSuffix(question.suffixes.value(0));
    // The default suffix follows the chosen filter, taken from suffixes at the same index.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(question.suffixes.value(filterIndex(filter)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The answer holds the chosen file and the index of the chosen filter, 0 when that filter is
    // not in the list.
    return {dialog.selectedFiles().first(), filterIndex(dialog.selectedNameFilter())};
}

std::optional<ControlFont> RealOutsideWorld::askFont(const ControlFont& current, QWidget* owner)
{
    return FontChoiceDialog::ask(current, owner);
}
