#pragma once
// The embedded store: one SQLite file, its tables in line with the declarations, a count of
// the processes that have it open (dbUserSlots).
#include "db/dbEngineImpl.h"
#include "db/dbQueryCompiler.h"
#include "db/dbUserSlots.h"

#include <sqlite3.h>
#include <string>
#include <unordered_map>

class dbSqliteStore : public dbStore {
public:
    dbSqliteStore(dbDatabase::Impl& db, std::string file) : db_(db), file_(std::move(file)) {}
    ~dbSqliteStore() override;

    // Opens the file (its absolute path) and, for the first of its users, converts its tables.
    bool open(std::string& error);

    void beginRead() override;
    void beginWrite() override;
    bool inTransaction() const override { return txn_ != Txn::none; }
    void commit() override;
    void rollback() noexcept override;

    oid_t insert(const dbTableDescriptor& table, const void* record) override;
    dbRowVersion update(const dbTableDescriptor& table, oid_t id, dbRowVersion version, const void* record) override;
    void remove(const dbTableDescriptor& table, oid_t id) override;
    void removeIds(const dbTableDescriptor& table, std::span<const oid_t> ids) override;

    bool select(const dbTableDescriptor& table, const std::string& text, const dbRowVisitor& visit,
                std::string& reason) override;
    bool selectIds(const dbTableDescriptor& table, const std::string& text, std::vector<oid_t>& ids,
                   std::string& reason) override;
    void selectByIds(const dbTableDescriptor& table, std::span<const oid_t> ids, const dbRowVisitor& visit) override;

    void insertWithId(const dbTableDescriptor& table, oid_t id, const void* record) override;
    void removeAll(const dbTableDescriptor& table) override;

    int userCount() const override { return users_.count(); }
    std::string describe() const override { return file_; }

    // The connection, for tests that lower SQLite's limits.
    sqlite3* connection() const { return conn_; }

private:
    enum class Txn { none, read, write };

    // Statements kept per table for the hot paths.
    struct TableStatements {
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* insertWithId = nullptr;
        sqlite3_stmt* update = nullptr;
        sqlite3_stmt* remove = nullptr;
        sqlite3_stmt* byIds = nullptr; // kIdsPerStatement parameters
        std::string columns;           // "f1", "f2", ... in declaration order
        std::string source;            // what selects read from: the table, or what stands in for it
    };
    static constexpr int kIdsPerStatement = 64;

    void close() noexcept;
    TableStatements& tableStatements(const dbTableDescriptor& table);
    // A reading open cannot bring the stored tables in line with the declarations: it reads
    // a table that is not stored as empty and a field that is not stored as its zero.
    std::string readingSource(const dbTableDescriptor& table);
    bool convertTable(const dbTableDescriptor& table, std::string& error);
    std::vector<std::string> storedColumns(const dbTableDescriptor& table);
    sqlite3_stmt* prepare(const std::string& sql);
    // The statement for what a query text asks (`what` before FROM), its literals bound; none,
    // with the reason, when the text does not compile here or in SQLite.
    sqlite3_stmt* prepareQuery(const dbTableDescriptor& table, const std::string& what, const std::string& text,
                               std::string& reason);
    void exec(const char* sql);
    void step(sqlite3_stmt* stmt, const char* what);
    // Walks a statement whose column 0 is the row id and 1..n the fields.
    void visitRows(const dbTableDescriptor& table, sqlite3_stmt* stmt, const dbRowVisitor& visit);
    [[noreturn]] void fail(int rc, const char* what);

    static int busyHandler(void* store, int attempt);

    dbDatabase::Impl& db_;
    std::string file_; // absolute once open
    sqlite3* conn_ = nullptr;
    Txn txn_ = Txn::none;
    dbUserSlots users_;
    std::unordered_map<const dbTableDescriptor*, TableStatements> statements_;
};
