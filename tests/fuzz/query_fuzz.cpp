// Any text typed into a filter box reaches the query compiler and then SQLite. It must
// select or select nothing, never crash; and whatever the compiler accepts, SQLite must
// accept too (its refusals would otherwise reach the user as database errors).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "db/Record.h"
#include "db/dbEngineImpl.h"
#include "db/dbQueryCompiler.h"
#include "db/quarnBuffer.h"

namespace {

std::string folder;

void removeFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// A few items whose texts hold what patterns meet: wildcards, quotes, Big5 bytes.
dbDatabase& openDatabase()
{
    static dbDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
    std::string templ = (std::filesystem::temp_directory_path() / "tolvane-fuzz-XXXXXX").string();
    if (!mkdtemp(templ.data()) || !db.open("Tolvane", (templ + "/Tolvane.mem").c_str()))
        std::abort();
    folder = templ;
    std::atexit(removeFolder);
    const char* texts[][2] = {{"A100", "50% off"}, {"O'Brien", "it's"}, {"X_1", "\xa7\x41\xa5\x5c"}, {"", "A"}};
    quarnBuffer buffer;
    for (const auto& t : texts) {
        Record r{};
        r.barcode = buffer.put(t[0]);
        r.string1 = buffer.put(t[1]);
        r.count = 3;
        insert(r);
    }
    db.commit();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static dbDatabase& db = openDatabase();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const dbTableDescriptor& table = dbDescriptorOf<Record>();
    bool compiles = true;
    try {
        dbCompileQuery(text, table);
    } catch (const dbCompileError&) {
        compiles = false;
    }
    std::string reason;
    sqlite3_stmt* stmt = db.impl()->prepareSelect(table, text, reason);
    if (compiles && !stmt) {
        std::fprintf(stderr, "SQLite refused a compiled text: %s\n", reason.c_str());
        std::abort();
    }
    if (stmt) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
    }
    return 0;
}
