#include "app/LayoutCommand.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "app/CommandLine.h"
#include "app/StartFolder.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/LayoutFile.h"
#include "labels/PrintTarget.h"
#include "labels/PrinterCalibration.h"
#include "labels/SetupStore.h"
#include "labels/StationPrinter.h"
#include "platform/CodePage.h"

namespace {

// A reason the command cannot go on, worded for the user (active code page).
class ELayoutCommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const std::string& text) { throw ELayoutCommandError(text); }

std::string shown(const std::string& path) { return codepage::fromUtf8(path); }

// Why a database did not open: a server is named by the engine, which leaves out a password.
std::string openRefusal(const dbDatabase& db, const std::string& location)
{
    return codepage::msg("無法開啟資料庫: ") + (dbIsServerLocation(location) ? db.openError() : shown(location));
}

void say(const std::string& text, std::FILE* messages)
{
    std::fprintf(messages, "%s\n", text.c_str());
    std::fflush(messages);
}

std::string databaseFile(const LayoutOptions& o)
{
    return o.database.empty() ? std::string("Tolvane.mem") : o.database;
}

// The stored layout and its printer's calibration; a new layout's when there is no database
// (unless one was named) or it holds none, as a new label window would show it.
LayoutFileContent storedContent(const LayoutOptions& o, std::FILE* messages)
{
    const std::string file = databaseFile(o);
    std::error_code ec;
    if (!dbIsServerLocation(file) && !std::filesystem::is_regular_file(file, ec)) {
        if (!o.database.empty())
            refuse(codepage::msg("找不到資料庫: ") + shown(file));
        say(codepage::msg("沒有資料庫, 匯出新版面的初始設定."), messages);
        return {initialLayout(), {}};
    }
    dbDatabase reader(dbReadOnly, 1048576, 4194304, 65536, 1);
    // A window writing at the same moment is waited for, not for ever.
    if (!reader.open("Tolvane", file.c_str(), 30000))
        refuse(openRefusal(reader, file));
    LayoutFileContent content;
    try {
        dbCursor<Barcode5Setup> setup;
        if (setup.select() > 0) {
            content.layout = layoutOf(*setup);
        } else {
            content.layout = initialLayout();
            say(codepage::msg("資料庫中沒有儲存的版面, 匯出新版面的初始設定."), messages);
        }
        // A server's station exports its own printer and calibration, as its label window shows.
        std::map<std::string, PageCalibration> calibrations = storedCalibrations();
        useStationPrinter(content.layout, calibrations);
        if (!content.layout.printerName.empty())
            content.calibration = calibrations[content.layout.printerName];
        reader.commit();
    } catch (const dbException& e) {
        refuse(codepage::msg("無法讀取資料庫 ") + shown(dbLocationWithoutPassword(file)) + ": " + e.what());
    }
    return content;
}

void exportLayout(const LayoutOptions& o, std::FILE* messages)
{
    writeLayoutFile(o.file, storedContent(o, messages));
    say(codepage::msg("版面已匯出到 ") + shown(o.file) + ".", messages);
}

void importLayout(const LayoutOptions& o, std::FILE* messages)
{
    // The whole file is read and checked before the database is touched.
    const ReadLayoutFile read = readLayoutFile(o.file);
    for (const std::string& note : read.notes)
        say(note, messages);
    const LabelLayout& layout = read.content.layout;

    const std::string file = databaseFile(o);
    database.setConfirmDeleteColumns(true);
    if (!database.open("Tolvane", file.c_str(), 30000, 0))
        refuse(openRefusal(database, file));
    // The label window writes its layout back when it closes: beside it, an import would be lost.
    // A server's stations share the layout as they share every save of it.
    if (database.userCount() >= 2)
        refuse(codepage::msg("資料庫不能同時開啟."));
    try {
        dbRollbackOnFailure rollback(database);
        // As the label window stores it: on a server the printer and its calibration become
        // this station's, beside those it kept.
        std::map<std::string, PageCalibration> calibrations = storedCalibrations();
        LabelLayout kept = layout;
        useStationPrinter(kept, calibrations);
        if (!layout.printerName.empty() && layout.printerName != codepage::msg(kPdfFileEntry))
            calibrations[layout.printerName] = read.content.calibration;
        storeSetup(layout, calibrations);
        database.commit();
    } catch (const dbException& e) {
        refuse(codepage::msg("無法寫入資料庫 ") + shown(dbLocationWithoutPassword(file)) + ": " + e.what());
    }
    say(codepage::msg("版面已由 ") + shown(o.file) + codepage::msg(" 匯入 ") + shown(dbLocationWithoutPassword(file)) +
            ".",
        messages);
}

} // namespace

int runLayoutCommand(const LayoutOptions& options, std::FILE* messages)
{
    try {
        if (options.userDataFolder && !enterFolder(userDataFolder()))
            refuse(codepage::msg("無法使用資料夾: ") + shown(userDataFolder()));
        if (options.import)
            importLayout(options, messages);
        else
            exportLayout(options, messages);
        return kExitPrinted;
    } catch (const std::exception& e) {
        std::fprintf(messages, "tolvane layout: %s\n", e.what());
    }
    return kExitFailed;
}
