// Any text typed into a filter box reaches the query compiler and then a store: the embedded
// SQLite file or a PostgreSQL server. It must select or select nothing, never crash; whatever
// the compiler accepts, both stores must accept too (a refusal would reach the user as a
// database error), and both must select the same items in the same order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/Record.h"
#include "db/dbEngineImpl.h"
#include "db/dbQueryCompiler.h"
#include "db/quarnBuffer.h"
#include "support/PostgresServer.h"

namespace {

// Items whose texts hold what patterns meet: wildcards, quotes, letters of either case,
// Chinese in UTF-8, backslashes (an escape character to PostgreSQL's like, not to ours).
void fill(dbDatabase& db)
{
    const char* texts[][2] = {{"A100", "50% off"}, {"O'Brien", "it's"},   {"X_1", "紅色 A"},
                              {"", "A"},           {"abc-128-x", "a\\b"}, {"ABC-9", "Z"}};
    quarnBuffer buffer;
    for (const auto& t : texts) {
        Record r{};
        r.barcode = buffer.put(t[0]);
        r.string1 = buffer.put(t[1]);
        r.count = 3;
        insert(r);
    }
    db.commit();
}

struct Stores {
    testsupport::TempDir folder;
    testsupport::PostgresServer server;
    dbDatabase embedded{dbAllAccess, 1048576, 4194304, 65536, 1};
    dbDatabase shared{dbAllAccess, 1048576, 4194304, 65536, 1};

    Stores()
    {
        if (!embedded.open("Tolvane", folder.file("Tolvane.mem").c_str()))
            std::abort();
        fill(embedded);
        if (!server.ok() || !server.createDatabase("fuzz")) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", server.whyNot().c_str());
            std::abort();
        }
        if (!shared.open("Tolvane", server.uri("fuzz").c_str())) {
            std::fprintf(stderr, "%s\n", shared.openError().c_str());
            std::abort();
        }
        fill(shared);
    }
};

// What the store selects, or nothing when it refuses the text.
bool selectIds(dbDatabase& db, const std::string& text, std::vector<oid_t>& ids, std::string& reason)
{
    dbStore& store = *db.impl()->store;
    store.beginRead();
    const bool ok = store.selectIds(dbDescriptorOf<Record>(), text, ids, reason);
    store.commit();
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Its server is stopped at the end, or by its guard when the process dies.
    static Stores stores;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool compiles = true;
    try {
        dbCompileQuery(text, dbDescriptorOf<Record>());
    } catch (const dbCompileError&) {
        compiles = false;
    }
    std::vector<oid_t> embedded, shared;
    std::string reason;
    const bool embeddedSelected = selectIds(stores.embedded, text, embedded, reason);
    if (compiles && !embeddedSelected) {
        std::fprintf(stderr, "SQLite refused a compiled text: %s\n", reason.c_str());
        std::abort();
    }
    const bool sharedSelected = selectIds(stores.shared, text, shared, reason);
    if (compiles && !sharedSelected) {
        std::fprintf(stderr, "PostgreSQL refused a compiled text: %s\n", reason.c_str());
        std::abort();
    }
    // The same rows went into both, so their identifiers agree.
    if (embedded != shared) {
        std::fprintf(stderr, "the stores selected differently: %zu and %zu rows\n", embedded.size(), shared.size());
        std::abort();
    }
    return 0;
}
