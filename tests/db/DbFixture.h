#pragma once
// A fresh database "Tolvane" for each test, in either store: the embedded file in its own
// temporary folder, or a database of its own on the test program's private PostgreSQL
// server. DbTest runs on both; EmbeddedDbTest on the file alone.
#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "db/quarnDatabase.h"
#include "support/DatabaseInFolder.h"
#include "support/OutsideTools.h"
#include "support/PostgresServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

enum class StoreKind { embedded, server };

inline std::string storeName(const testing::TestParamInfo<StoreKind>& info)
{
    return info.param == StoreKind::embedded ? "Embedded" : "Server";
}

// A database of its own on the private server; its location.
inline std::string freshServerDatabase()
{
    static int made = 0;
    const std::string name = "db" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    EXPECT_TRUE(testsupport::postgresServer().createDatabase(name)) << name;
    return testsupport::postgresServer().uri(name);
}

// The barcodes a query selects in the open database, in the order selected.
inline std::vector<std::string> selectedBarcodes(const char* query)
{
    std::vector<std::string> out;
    dbCursor<Record> c;
    if (c.select(query) > 0) {
        do
            out.emplace_back(c->barcode);
        while (c.next());
    }
    return out;
}

class DbTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override
    {
        db_ = std::make_unique<quarnDatabase>(dbAllAccess, 1048576, 4194304, 65536, 1);
        db_->setConfirmDeleteColumns(true);
        if (server()) {
            REQUIRE_POSTGRES();
            location_ = freshServerDatabase();
            ASSERT_TRUE(db_->open("Tolvane", location_.c_str())) << db_->openError();
        } else {
            location_ = dir_.file("Tolvane.mem");
            ASSERT_TRUE(testsupport::openDatabaseIn(*db_, dir_.path()));
        }
    }
    void TearDown() override { db_.reset(); }

    bool server() const { return GetParam() == StoreKind::server; }

    oid_t add(const char* barcode, const char* s1 = "", const char* s2 = "", std::int16_t count = 1)
    {
        Record r;
        r.barcode = buf_.put(barcode);
        r.string1 = buf_.put(s1);
        r.string2 = buf_.put(s2);
        r.count = count;
        return insert(r);
    }

    // The barcodes a query selects, in the order selected; the read ends.
    std::vector<std::string> barcodes(const char* query)
    {
        std::vector<std::string> out = selectedBarcodes(query);
        db_->commit();
        return out;
    }

    // SQL run by another program on the same database (sqlite3 or psql), and what it printed.
    std::string outside(const std::string& sql) const
    {
        if (!server())
            return testsupport::runCommand("sqlite3 " + testsupport::shellWord(location_) + " " +
                                           testsupport::shellWord(sql) + " 2>&1")
                .output;
        const std::string database = location_.substr(location_.rfind('/') + 1);
        return testsupport::postgresServer().psql(database, sql).output;
    }

    // Rows of Record as another program sees them: what is really committed.
    int committedRows() const { return std::atoi(outside("SELECT count(*) FROM \"Record\"").c_str()); }

    testsupport::TempDir dir_;
    std::string location_; // the file, or the server's URI
    std::unique_ptr<quarnDatabase> db_;
    quarnBuffer buf_;
};

class EmbeddedDbTest : public DbTest {};
