#include "app/CommandLine.h"
#include "app/DatabaseSetting.h"
#include "app/DbCommand.h"
#include "app/LayoutCommand.h"
#include "app/PrintCommand.h"
#include "app/StartFolder.h"
#include "app/TApplication.h"
#include "app/TMainForm.h"
#include "platform/CodePage.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/OutsideWorld.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Qt aborts with a long diagnostic when no display can be reached; say it plainly instead.
bool displayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0 && std::strncmp(platform, "wayland", 7) != 0)
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    const std::optional<CommandLine> read = readCommandLine(argc, argv);
    if (!read)
        return kExitUsage;
    const CommandLine& command = *read;
    if (command.kind == CommandLine::Kind::Help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (command.kind == CommandLine::Kind::Db)
        return runDbCommand(command.db, stderr);
    if (command.kind == CommandLine::Kind::Print) {
        // The menu's database, unless another is named.
        PrintOptions print = command.print;
        if (print.userDataFolder && print.database.empty())
            print.database = storedDatabaseLocation(userDataFolder());
        return printWithoutWindows(argc, argv, print);
    }
    if (command.kind == CommandLine::Kind::Layout) {
        LayoutOptions layout = command.layout;
        if (layout.userDataFolder && layout.database.empty())
            layout.database = storedDatabaseLocation(userDataFolder());
        return runLayoutCommand(layout, stderr);
    }

    if (!displayAvailable()) {
        std::fprintf(
            stderr, "tolvane: %s\n",
            codepage::msg("找不到顯示器 (沒有設定 DISPLAY), 請在虛擬顯示器之下執行 (xvfb-run -a tolvane).").c_str());
        return 1;
    }
    // The window manager's class and the desktop entry's id stay the same for a renamed copy;
    // the user sees one name everywhere (message boxes, window titles, task bars).
    QApplication::setApplicationName("tolvane");
    TApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QString::fromUtf8("條碼列印系統"));
    QGuiApplication::setDesktopFileName("org.tolvane.Tolvane");
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/tolvane-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    registerFontSubstitutions();
    InstalledWorld<RealOutsideWorld> screen;
    std::optional<InstalledWorld<ScriptedOutsideWorld>> scripted;
    if (command.scriptedAnswer)
        scripted.emplace(*command.scriptedAnswer);
    // The windows speak Traditional Chinese; so should Qt's own dialogs (font, file, colour).
    QTranslator qtTexts;
    if (qtTexts.load("qtbase_zh_TW", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    // Started from the menu: work in the user's data folder, never in $HOME or /, on the
    // database stored there; one named with it is stored for the next starts.
    std::string database = command.database;
    if (app.arguments().contains(userDataFolderOption)) {
        const std::string folder = userDataFolder();
        if (!enterFolder(folder)) {
            showMessageBox(codepage::msg("無法使用資料夾: ") + folder, nullptr);
            return 1;
        }
        if (database.empty())
            database = storedDatabaseLocation(folder);
        else if (!storeDatabaseLocation(folder, database))
            showMessageBox(codepage::msg("無法記住要用的資料庫: ") + codepage::fromUtf8(folder + "/database"), nullptr);
    }
    try {
        TMainForm mainForm;
        mainForm.setDatabaseLocation(database);
        QObject::connect(&mainForm, &TMainForm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
        mainForm.showMaximized();
        app.exec();
    } catch (...) {
        showErrorReport(exceptionText(std::current_exception()));
    }
    return 0;
}
