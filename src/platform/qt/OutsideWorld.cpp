#include "platform/qt/OutsideWorld.h"

#include "platform/CodePage.h"
#include "platform/qt/ChoiceDialog.h"
#include "platform/qt/FontChoiceDialog.h"
#include "platform/qt/QtText.h"
#include "platform/qt/TYesNoForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QUrl>

#include <cstdio>

namespace {

OutsideWorld*& current()
{
    static RealOutsideWorld real;
    static OutsideWorld* world = &real;
    return world;
}

} // namespace

OutsideWorld& outsideWorld() { return *current(); }

UseOutsideWorld::UseOutsideWorld(OutsideWorld& world) : previous_(current()) { current() = &world; }

UseOutsideWorld::~UseOutsideWorld() { current() = previous_; }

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

std::size_t RealOutsideWorld::askChoice(const std::string& text, const std::vector<std::string>& choices,
                                        QWidget* owner)
{
    ChoiceDialog dialog(text, choices, owner);
    return dialog.ask();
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

FileAnswer RealOutsideWorld::askFile(const FileQuestion& question, QWidget* owner)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (question.save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(question.filters);
    auto filterIndex = [&](const QString& filter) {
        const qsizetype i = question.filters.indexOf(filter);
        return i < 0 ? 0 : static_cast<int>(i);
    };
    dialog.setDefaultSuffix(question.suffixes.value(0));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(question.suffixes.value(filterIndex(filter)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().first(), filterIndex(dialog.selectedNameFilter())};
}

std::optional<ControlFont> RealOutsideWorld::askFont(const ControlFont& current, QWidget* owner)
{
    return FontChoiceDialog::ask(current, owner);
}

PrinterList RealOutsideWorld::printers()
{
    PrinterList list;
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (int i = 0; i < names.size(); ++i) {
        list.names.push_back(fromQString(names[i]));
        if (!defaultName.isEmpty() && names[i] == defaultName)
            list.defaultIndex = i;
    }
    return list;
}

void RealOutsideWorld::printJob(const TGmPageModel& model, const std::string& printerName,
                                const PageCalibration& calibration)
{
    printPages(model, printerName, "Tolvane", calibration);
}

void ScriptedOutsideWorld::showMessage(const std::string& text, QWidget*) { echo("message", text); }

bool ScriptedOutsideWorld::askYesNo(const std::string& text, QWidget*)
{
    echo("question", text);
    return answer_;
}

std::size_t ScriptedOutsideWorld::askChoice(const std::string& text, const std::vector<std::string>& choices, QWidget*)
{
    std::string line = text;
    for (std::size_t i = 0; i < choices.size(); ++i)
        line += (i == 0 ? " " : " / ") + choices[i];
    echo("question", line);
    return answer_ || choices.empty() ? 0 : choices.size() - 1;
}

void ScriptedOutsideWorld::showError(const std::string& text) { echo("error", text); }

bool ScriptedOutsideWorld::openDocument(const std::string& path)
{
    echo("open", path);
    return true;
}

void ScriptedOutsideWorld::echo(std::string_view kind, std::string_view text)
{
    std::string line(kind);
    line += ": ";
    line += codepage::toUtf8(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
