#include "app/CommandLine.h"
#include "app/DatabaseSetting.h"
#include "app/DbCommand.h"
#include "app/PrintCommand.h"
#include "app/StartFolder.h"
#include "app/TApplication.h"
#include "app/TMainForm.h"
#include "labels/TBarcode5Form.h"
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

// `tolvane print`: the offscreen platform, whatever display there is; fonts come through
// fontconfig all the same.
int printWithoutWindows(int argc, char** argv, const PrintOptions& options)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own messages; Qt's notes on a desktop that is not
    // there (no runtime folder, no session) would only bury them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    QGuiApplication app(argc, argv);
    registerFontSubstitutions();
    return runPrintCommand(options, stderr);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    CommandLine command;
    try {
        command = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const ECommandLineError& e) {
        std::fprintf(stderr, "tolvane: %s\n%s%s\n", e.what(), usageText().c_str(),
                     codepage::msg("用 tolvane --help 查看所有選項.").c_str());
        return kExitUsage;
    }
    if (command.kind == CommandLine::Kind::Help) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (command.kind == CommandLine::Kind::Db)
        return runDbCommand(command.db, stderr);
    if (command.kind == CommandLine::Kind::Print) {
        // The menu's database, unless another is named.
        if (command.print.userDataFolder && command.print.database.empty())
            command.print.database = storedDatabaseLocation(userDataFolder());
        return printWithoutWindows(argc, argv, command.print);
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
        MainForm = &mainForm;
        mainForm.setDatabaseLocation(database);
        // Made at start-up and kept, hidden, until the program ends, as the program has always
        // done; the commands open label windows of their own and nothing else reads this one.
        TBarcode5Form labelWindow;
        Barcode5Form = &labelWindow;
        QObject::connect(&mainForm, &TMainForm::closed, &app, &QApplication::quit, Qt::QueuedConnection);
        mainForm.showMaximized();
        app.exec();
    } catch (...) {
        showErrorReport(exceptionText(std::current_exception()));
    }
    return 0;
}
