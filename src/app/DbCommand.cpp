#include "app/DbCommand.h"

#include "app/CommandLine.h"
#include "db/dbCopy.h"
#include "platform/CodePage.h"

#include <filesystem>
#include <stdexcept>

namespace {

class ECommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the user names a database in a message: a file by its path, a server as the engine
// describes it (without a password).
std::string shown(const std::string& location, const dbDatabase& db)
{
    return dbIsServerLocation(location) ? codepage::fromUtf8(db.describe()) : codepage::fromUtf8(location);
}

void open(dbDatabase& db, const std::string& location, bool mustExist)
{
    std::error_code ec;
    if (mustExist && !dbIsServerLocation(location) && !std::filesystem::is_regular_file(location, ec))
        throw ECommandError(codepage::msg("找不到資料庫: ") + codepage::fromUtf8(location));
    // A window writing the file at the same moment is waited for, not for ever.
    if (!db.open("Tolvane", location.c_str(), 30000))
        throw ECommandError(codepage::msg("無法開啟資料庫: ") +
                            (dbIsServerLocation(location)
                                 ? db.openError()
                                 : codepage::fromUtf8(location) + " (" + db.openError() + ")"));
}

// The closing line's count of the copied rows: items, layout, calibrations, by what they are.
std::string copiedRows(const std::vector<dbCopiedTable>& tables)
{
    const char* const named[][2] = {
        {"Record", " 個項目"}, {"Barcode5Setup", " 個版面"}, {"PrinterCalibration", " 個印表機校正"}};
    std::string text;
    for (const auto& [table, what] : named)
        for (const dbCopiedTable& t : tables)
            if (t.name == table)
                text += (text.empty() ? "" : ", ") + std::to_string(t.rows) + codepage::msg(what);
    return text;
}

} // namespace

int runDbCommand(const DbOptions& o, std::FILE* messages)
{
    try {
        dbDatabase from(dbReadOnly, 1048576, 4194304, 65536, 1);
        open(from, o.from, true);
        dbDatabase to(dbAllAccess, 1048576, 4194304, 65536, 1);
        to.setConfirmDeleteColumns(true);
        open(to, o.to, false);
        // A window working on the file would not see its list change under it.
        if (to.getUserCount() > 1)
            throw ECommandError(codepage::msg("資料庫 ") + shown(o.to, to) +
                                codepage::msg(" 正在被另一個程式使用; 請先關閉它."));
        std::string copied;
        try {
            copied = copiedRows(dbCopyDatabase(from, to, o.replace));
        } catch (const dbCopyRefused& refused) {
            throw ECommandError(codepage::msg("目標資料庫 ") + shown(o.to, to) + codepage::msg(" 已經有 ") +
                                copiedRows(refused.held) +
                                codepage::msg("; 要取代它們, 請加上 --replace. 沒有複製任何資料."));
        } catch (const dbException& e) {
            throw ECommandError(std::string(e.getMsg()) + codepage::msg(" 沒有複製任何資料."));
        }
        std::fprintf(messages, "%s\n",
                     (codepage::msg("已複製 ") + copied + codepage::msg(": 從 ") + shown(o.from, from) +
                      codepage::msg(" 到 ") + shown(o.to, to) + codepage::msg("."))
                         .c_str());
        return kExitPrinted;
    } catch (const ECommandError& e) {
        std::fprintf(messages, "tolvane db: %s\n", e.what());
    }
    return kExitFailed;
}
