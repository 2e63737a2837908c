/*
 * Keeps the records of the registered tables in one SQLite file: each declared field is a column
 * and each record id is the rowid. open resolves the file's absolute path, opens it for reading or
 * writing, installs the busy handler and the like function, and registers this user. The first
 * writing user then brings the stored tables in line with the declarations, inside one immediate
 * transaction. The per-table statements are built on first use by tableStatements and kept in
 * statements_ until close finalizes them. Errors go through fail, and txn_ records the open
 * transaction so begin, commit and rollback send only the SQL that is needed.
 */
#include "db/dbSqliteStore.h"

#include "db/dbLike.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Strings become TEXT, doubles REAL and byte arrays BLOB; every other type, including the integer
// sizes and bool, falls to INTEGER.
const char* columnType(dbFieldDescriptor::Type t)
{
    switch (t) {
    case dbFieldDescriptor::tpString: return "TEXT";
    case dbFieldDescriptor::tpReal8: return "REAL";
    case dbFieldDescriptor::tpArrayOfByte: return "BLOB";
    default: return "INTEGER";
    }
}

// A field's zero: the default its column is created with, and what a reading open reads for
// a field that is not stored.
const char* zeroValue(dbFieldDescriptor::Type t)
{
    switch (t) {
    case dbFieldDescriptor::tpString: return "''";
    case dbFieldDescriptor::tpArrayOfByte: return "x''";
    default: return "0";
    }
}

// A tpString field gives its quoted name, then TEXT DEFAULT ''. The default lets rows stored
// before a column was added read the field's zero.
std::string columnDefinition(const dbFieldDescriptor& f)
{
    return dbQuoteIdentifier(f.name()) + " " + columnType(f.type()) + " DEFAULT " + zeroValue(f.type());
}

// The argument is the result of absoluteFile, so it always holds a slash. For example, "/a/b.db"
// gives "/a", and "/b.db" gives "/" because rfind returns 0 there.
std::string folderOf(const std::string& absoluteFile)
{
    auto slash = absoluteFile.rfind('/');
    return slash == 0 ? "/" : absoluteFile.substr(0, slash);
}

// Only the folder goes through realpath, so the file itself need not exist yet. For example,
// "data/x.db" run in /home/u gives "/home/u/data/x.db". A name with no slash uses ".", and an
// empty result means the folder could not be resolved.
std::string absoluteFile(const std::string& file)
{
    std::string dir = ".", base = file;
    if (auto slash = file.rfind('/'); slash != std::string::npos) {
        dir = slash == 0 ? "/" : file.substr(0, slash);
        base = file.substr(slash + 1);
    }
    char* real = ::realpath(dir.c_str(), nullptr);
    if (!real)
        return {};
    std::string abs = real;
    std::free(real);
    // When the folder is the root, this avoids writing "//" before the file name.
    return abs == "/" ? "/" + base : abs + "/" + base;
}

// Fields are bound in declaration order to parameters 1..n, the same order tableStatements lists
// the columns in. Text and blobs are bound SQLITE_STATIC and are not copied, so the record must
// stay unchanged until step runs the statement and clears the bindings.
void bindRecord(sqlite3_stmt* stmt, const dbTableDescriptor& table, const void* record)
{
    int i = 1;
    for (const dbFieldDescriptor& f : table.fields()) {
        switch (f.type()) {
        case dbFieldDescriptor::tpString: {
            const char* s = dbMember<const char*>(record, f);
            // A null string pointer is stored as empty text, which is the same as the column's
            // zero.
            if (!s)
                s = "";
            sqlite3_bind_text(stmt, i, s, static_cast<int>(std::strlen(s)), SQLITE_STATIC);
            break;
        }
        case dbFieldDescriptor::tpInt1: sqlite3_bind_int(stmt, i, dbMember<std::int8_t>(record, f)); break;
        case dbFieldDescriptor::tpInt2: sqlite3_bind_int(stmt, i, dbMember<std::int16_t>(record, f)); break;
        case dbFieldDescriptor::tpInt4: sqlite3_bind_int(stmt, i, dbMember<std::int32_t>(record, f)); break;
        case dbFieldDescriptor::tpReal8: sqlite3_bind_double(stmt, i, dbMember<double>(record, f)); break;
        case dbFieldDescriptor::tpBool: sqlite3_bind_int(stmt, i, dbMember<bool>(record, f) ? 1 : 0); break;
        case dbFieldDescriptor::tpArrayOfByte: {
            const dbByteArray& a = dbMember<dbByteArray>(record, f);
            // An empty array still passes a non-null pointer with length 0, so SQLite stores a
            // zero-length blob and not NULL.
            sqlite3_bind_blob(stmt, i, a.empty() ? "" : static_cast<const void*>(a.data()), static_cast<int>(a.size()),
                              SQLITE_STATIC);
            break;
        }
        }
        ++i;
    }
}

// A row of a statement whose column 0 is the row id and 1..n the fields.
class StatementRow : public dbStoredRow {
public:
    // Borrows the statement without owning it, and its values hold only while the current row is
    // stepped. Rows here carry no version, so version is always 0.
    explicit StatementRow(sqlite3_stmt* stmt) : stmt_(stmt) {}
    oid_t id() const override { return sqlite3_column_int64(stmt_, 0); }
    dbRowVersion version() const override { return 0; }
    std::string_view bytes(std::size_t k) const override
    {
        // Field k is read from column k+1 because column 0 holds the rowid.
        const int col = static_cast<int>(k) + 1;
        // Asked for as text, a blob comes back as its bytes too, zero-terminated.
        const unsigned char* b = sqlite3_column_text(stmt_, col);
        const int n = sqlite3_column_bytes(stmt_, col);
        return b ? std::string_view(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n))
                 : std::string_view("");
    }
    std::int64_t integer(std::size_t k) const override { return sqlite3_column_int64(stmt_, static_cast<int>(k) + 1); }
    double real(std::size_t k) const override { return sqlite3_column_double(stmt_, static_cast<int>(k) + 1); }

private:
    sqlite3_stmt* stmt_;
};

using StatementGuard = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

} // namespace

// On failure this returns null with error filled in, and open has already closed the store.
std::unique_ptr<dbStore> dbOpenSqliteStore(dbDatabase::Impl& db, const std::string& file, std::string& error)
{
    auto store = std::make_unique<dbSqliteStore>(db, file);
    if (!store->open(error))
        return nullptr;
    return store;
}

dbSqliteStore::~dbSqliteStore() { close(); }

// Can be called more than once, and sqlite3_finalize ignores null statements. Those include the
// write statements, which a reading open never prepares.
void dbSqliteStore::close() noexcept
{
    for (auto& [table, s] : statements_) {
        sqlite3_finalize(s.insert);
        sqlite3_finalize(s.insertWithId);
        sqlite3_finalize(s.update);
        sqlite3_finalize(s.remove);
        sqlite3_finalize(s.byIds);
    }
    statements_.clear();
    if (conn_)
        sqlite3_close_v2(conn_); // an open transaction is dropped: the file keeps the last commit
    conn_ = nullptr;
    txn_ = Txn::none;
    users_.release();
}

bool dbSqliteStore::open(std::string& error)
{
    // why: the program's own reason (UTF-8), detail: the library's words.
    auto refuse = [&](const char* why, const std::string& detail = {}) {
        // The message is the program's reason passed through codepage::msg, with the library's
        // detail in parentheses. close drops the half-opened connection, so the caller gets
        // nothing open.
        error = codepage::msg(why) + (detail.empty() ? "" : " (" + detail + ")");
        close();
        return false;
    };
    const bool reading = db_.access == dbReadOnly;
    std::string absolute = absoluteFile(file_);
    if (absolute.empty())
        return refuse("資料夾不存在");
    file_ = absolute;
    if (!reading && ::access(folderOf(absolute).c_str(), W_OK) != 0)
        return refuse("資料夾不能寫入"); // no journal, so no change could be saved
    int flags = reading ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // NOMUTEX means SQLite does not serialize this connection, so only one thread at a time may
    // use it.
    int rc = sqlite3_open_v2(absolute.c_str(), &conn_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
        return refuse("SQLite 無法開啟", conn_ ? sqlite3_errmsg(conn_) : sqlite3_errstr(rc));
    // SQLite quietly opens a write-protected file for reading only; every change would fail.
    if (!reading && sqlite3_db_readonly(conn_, "main") == 1)
        return refuse("檔案有防寫保護");
    // Extended codes arrive in fail, which masks them with 0xff to reach the primary code.
    sqlite3_extended_result_codes(conn_, 1);
    // The busy handler is given this store so it can read db_.waitLockTimeout on each wait.
    sqlite3_busy_handler(conn_, busyHandler, this);
    if (!dbRegisterLike(conn_))
        return refuse("無法登錄 like 比對", sqlite3_errmsg(conn_));

    // A reading open changes nothing, so it is no copy of the program that others must
    // refuse to run beside, and it leaves the stored tables as they are.
    if (reading)
        return true;
    // Counted before any statement: one has to wait for the file's locks, and another copy
    // may hold a write transaction for as long as it likes.
    std::string why;
    // The registration file sits beside the database and is named from the resolved path.
    if (!users_.acquire(absolute + "-users", why))
        return refuse("無法登記使用者", why);
    // Only the file's first user brings its tables in line with the declarations; a copy
    // that has it open works on those tables now.
    if (users_.count() > 1)
        return true;
    try {
        // A self-contained file and commits that are on disk when commit returns.
        exec("PRAGMA journal_mode = DELETE");
        exec("PRAGMA synchronous = FULL");
        // IMMEDIATE takes the write lock at once, so the conversion cannot get halfway and then
        // meet another writer.
        exec("BEGIN IMMEDIATE");
        txn_ = Txn::write;
        // Stops at the first table that cannot be converted; why then holds the reason, and
        // rolling back leaves every table as it was.
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            if (!convertTable(*table, why))
                break;
        if (!why.empty()) {
            rollback();
            return refuse("表格無法轉換", why);
        }
        commit();
    } catch (const dbException& e) {
        error = e.what(); // the user's words already, the library's in parentheses
        close();
        return false;
    }
    return true;
}

// SQLite calls this while a lock is held elsewhere. Returning 1 retries and 0 gives up with
// SQLITE_BUSY. The start time restarts at attempt 0, and a negative timeout waits forever. Each
// try sleeps 1 ms for the first 20 tries, then 10 ms, so a 100 ms timeout gives about 20 short
// tries and then about 8 long ones.
int dbSqliteStore::busyHandler(void* p, int attempt)
{
    auto* store = static_cast<dbSqliteStore*>(p);
    using clock = std::chrono::steady_clock;
    static thread_local clock::time_point start;
    if (attempt == 0)
        start = clock::now();
    const long timeout = store->db_.waitLockTimeout;
    if (timeout >= 0 && clock::now() - start >= std::chrono::milliseconds(timeout))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 20 ? 1 : 10));
    return 1;
}

// The message is the step's context plus SQLite's message. If SQLite has already ended the
// transaction (autocommit is back on), txn_ is reset so later calls send no COMMIT or ROLLBACK.
// Masking maps extended codes to their class; for example, SQLITE_BUSY_SNAPSHOT & 0xff is
// SQLITE_BUSY, which becomes dbDeadlock. Any other code counts as a file error.
void dbSqliteStore::fail(int rc, const char* what)
{
    std::string msg = std::string(what) + ": " + (conn_ ? sqlite3_errmsg(conn_) : sqlite3_errstr(rc));
    if (conn_ && sqlite3_get_autocommit(conn_))
        txn_ = Txn::none;
    dbErrorClass cls = dbFileError;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: cls = dbDeadlock; break;
    case SQLITE_NOMEM: cls = dbOutOfMemoryError; break;
    case SQLITE_READONLY: cls = dbReadOnlyDatabase; break;
    case SQLITE_RANGE: cls = dbIndexOutOfRangeError; break;
    default: break;
    }
    db_.fail(cls, msg, rc);
}

// The text from sqlite3_exec is freed unused; fail reads the message through sqlite3_errmsg, and
// the SQL itself names the step.
void dbSqliteStore::exec(const char* sql)
{
    char* err = nullptr;
    int rc = sqlite3_exec(conn_, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        fail(rc, sql);
}

// When preparing fails, the whole SQL text becomes the context of the error.
sqlite3_stmt* dbSqliteStore::prepare(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(conn_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, sql.c_str());
    return stmt;
}

// Used for statements that return no rows, so a row counts as failure too. Reset and clearing come
// before the check, so the cached statement can be reused even after an error and no longer points
// at the record's buffers.
void dbSqliteStore::step(sqlite3_stmt* stmt, const char* what)
{
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        fail(rc, what);
}

// DEFERRED takes no lock until the first read. A call while any transaction is open does nothing.
void dbSqliteStore::beginRead()
{
    if (txn_ == Txn::none) {
        exec("BEGIN DEFERRED");
        txn_ = Txn::read;
    }
}

// A reading open is refused before any SQL is sent.
void dbSqliteStore::beginWrite()
{
    if (db_.access == dbReadOnly)
        db_.fail(dbReadOnlyDatabase, "the database is open for reading only");
    if (txn_ == Txn::none)
        exec("BEGIN IMMEDIATE");
    // From a read transaction SQLite takes the write lock at the first change.
    txn_ = Txn::write;
}

// Does nothing without a connection or a transaction. txn_ is cleared only after COMMIT succeeds;
// on failure, fail clears it if SQLite ended the transaction.
void dbSqliteStore::commit()
{
    if (!conn_ || txn_ == Txn::none)
        return;
    exec("COMMIT");
    txn_ = Txn::none;
}

// txn_ is cleared before anything else, so even a failed ROLLBACK leaves no transaction recorded.
// Being noexcept, it can only report on stderr.
void dbSqliteStore::rollback() noexcept
{
    if (!conn_ || txn_ == Txn::none)
        return;
    txn_ = Txn::none;
    if (sqlite3_get_autocommit(conn_))
        return; // SQLite ended it already
    if (sqlite3_exec(conn_, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s (ROLLBACK: %s)\n", codepage::msg("資料庫無法復原交易").c_str(), sqlite3_errmsg(conn_));
}

// Statements are cached by descriptor address. For fields a, b, c: columns is "a, b, c", marks is
// "?, ?, ?", and sets is "a = ?1, b = ?2, c = ?3". Update then binds the rowid as ?4, and in
// insertWithId the fourth anonymous ? is also parameter 4 (n+1).
dbSqliteStore::TableStatements& dbSqliteStore::tableStatements(const dbTableDescriptor& table)
{
    auto found = statements_.find(&table);
    if (found != statements_.end())
        return found->second;
    TableStatements s;
    std::string marks, sets;
    int n = 0;
    for (const dbFieldDescriptor& f : table.fields()) {
        std::string col = dbQuoteIdentifier(f.name());
        s.columns += (n ? ", " : "") + col;
        marks += (n ? ", ?" : "?");
        sets += (n ? ", " : "") + col + " = ?" + std::to_string(n + 1);
        ++n;
    }
    std::string t = dbQuoteIdentifier(table.name());
    // A reading open reads through readingSource and prepares no statements that write.
    if (db_.access == dbReadOnly) {
        s.source = readingSource(table);
    } else {
        s.source = t;
        s.insert = prepare("INSERT INTO " + t + " (" + s.columns + ") VALUES (" + marks + ")");
        s.insertWithId = prepare("INSERT INTO " + t + " (" + s.columns + ", rowid) VALUES (" + marks + ", ?)");
        s.update = prepare("UPDATE " + t + " SET " + sets + " WHERE rowid = ?" + std::to_string(n + 1));
        s.remove = prepare("DELETE FROM " + t + " WHERE rowid = ?1");
    }
    // byIds always has kIdsPerStatement placeholders; selectByIds fills every one of them.
    std::string ids = "?";
    for (int i = 1; i < kIdsPerStatement; ++i)
        ids += ", ?";
    s.byIds = prepare("SELECT rowid, " + s.columns + " FROM " + s.source + " WHERE rowid IN (" + ids + ")");
    return statements_.emplace(&table, std::move(s)).first->second;
}

std::vector<std::string> dbSqliteStore::storedColumns(const dbTableDescriptor& table)
{
    std::vector<std::string> stored;
    sqlite3_stmt* info = prepare("PRAGMA table_info(" + dbQuoteIdentifier(table.name()) + ")");
    while (sqlite3_step(info) == SQLITE_ROW)
        stored.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
    sqlite3_finalize(info);
    return stored;
}

// A reading open converts nothing, so declared fields missing from the file read as their zero.
// Declared a, b with only a stored gives "(SELECT rowid AS rowid, a, 0 AS b FROM t)". A missing
// table gives a subquery with the declared columns and no rows, and a complete table is read
// directly. Stored columns that are not declared are not selected.
std::string dbSqliteStore::readingSource(const dbTableDescriptor& table)
{
    const std::string t = dbQuoteIdentifier(table.name());
    const std::vector<std::string> stored = storedColumns(table);
    std::string columns;
    bool complete = true;
    for (const dbFieldDescriptor& f : table.fields()) {
        const std::string col = dbQuoteIdentifier(f.name());
        const bool isStored = std::find(stored.begin(), stored.end(), f.name()) != stored.end();
        complete = complete && isStored;
        columns += ", " + (isStored ? col : std::string(zeroValue(f.type())) + " AS " + col);
    }
    if (complete)
        return t;
    if (stored.empty())
        return "(SELECT NULL AS rowid" + columns + " WHERE 0)";
    return "(SELECT rowid AS rowid" + columns + " FROM " + t + ")";
}

// There are three cases: a missing table is created, a stored column that is no longer declared
// forces a rebuild, and otherwise missing columns are added. The result is false only for an
// unconfirmed column deletion; SQL errors go through fail. It runs inside open's write
// transaction.
bool dbSqliteStore::convertTable(const dbTableDescriptor& table, std::string& error)
{
    std::string t = dbQuoteIdentifier(table.name());
    const std::vector<std::string> stored = storedColumns(table);
    auto declared = [&](const std::string& name) {
        return std::any_of(table.fields().begin(), table.fields().end(),
                           [&](const dbFieldDescriptor& f) { return f.name() == name; });
    };
    auto isStored = [&](const std::string& name) {
        return std::find(stored.begin(), stored.end(), name) != stored.end();
    };

    std::string allColumns;
    for (const dbFieldDescriptor& f : table.fields())
        allColumns += (allColumns.empty() ? "" : ", ") + columnDefinition(f);

    if (stored.empty()) {
        exec(("CREATE TABLE " + t + " (" + allColumns + ")").c_str());
    } else {
        std::vector<std::string> vanished;
        for (const std::string& s : stored)
            if (!declared(s))
                vanished.push_back(s);
        if (!vanished.empty()) {
            // Only a table that holds rows needs confirmation, so an empty table can lose columns
            // freely.
            sqlite3_stmt* any = prepare("SELECT EXISTS (SELECT 1 FROM " + t + ")");
            bool hasRows = sqlite3_step(any) == SQLITE_ROW && sqlite3_column_int(any, 0) != 0;
            sqlite3_finalize(any);
            if (hasRows && !db_.confirmDeleteColumns) {
                error = "table " + table.name() + " holds records and stored field " + vanished.front() +
                        " is no longer declared (column deletion not confirmed)";
                return false;
            }
            // Rebuild with the declared columns; kept fields and row ids carry over.
            std::string kept;
            for (const dbFieldDescriptor& f : table.fields())
                if (isStored(f.name()))
                    kept += ", " + dbQuoteIdentifier(f.name());
            // A leftover table of this name is dropped first so CREATE does not fail.
            std::string fresh = dbQuoteIdentifier(table.name() + "__converted");
            exec(("DROP TABLE IF EXISTS " + fresh).c_str());
            exec(("CREATE TABLE " + fresh + " (" + allColumns + ")").c_str());
            // The rowid is copied explicitly so record ids survive the rebuild, and newly declared
            // columns take their defaults.
            exec(("INSERT INTO " + fresh + " (rowid" + kept + ") SELECT rowid" + kept + " FROM " + t).c_str());
            exec(("DROP TABLE " + t).c_str());
            exec(("ALTER TABLE " + fresh + " RENAME TO " + t).c_str());
        } else {
            // Adding with a default gives existing rows the field's zero.
            for (const dbFieldDescriptor& f : table.fields())
                if (!isStored(f.name()))
                    exec(("ALTER TABLE " + t + " ADD COLUMN " + columnDefinition(f)).c_str());
        }
    }
    // IF NOT EXISTS lets each open repeat this without error. A rebuilt table has lost its indexes
    // with the dropped one, and they are created again here.
    for (const dbFieldDescriptor& f : table.fields())
        if (f.indexed())
            exec(("CREATE INDEX IF NOT EXISTS " + dbQuoteIdentifier(table.name() + "_" + f.name()) + " ON " + t + " (" +
                  dbQuoteIdentifier(f.name()) + ")")
                     .c_str());
    return true;
}

// SQLite picks the rowid, which is read back from this connection's last insert.
oid_t dbSqliteStore::insert(const dbTableDescriptor& table, const void* record)
{
    sqlite3_stmt* stmt = tableStatements(table).insert;
    bindRecord(stmt, table, record);
    step(stmt, "insert");
    return sqlite3_last_insert_rowid(conn_);
}

void dbSqliteStore::insertWithId(const dbTableDescriptor& table, oid_t id, const void* record)
{
    sqlite3_stmt* stmt = tableStatements(table).insertWithId;
    bindRecord(stmt, table, record);
    sqlite3_bind_int64(stmt, static_cast<int>(table.fields().size()) + 1, id);
    step(stmt, "insert");
}

// The version argument is ignored, and 0 matches what StatementRow reports.
dbRowVersion dbSqliteStore::update(const dbTableDescriptor& table, oid_t id, dbRowVersion, const void* record)
{
    // The file has one user that writes: nobody else can have changed the row.
    sqlite3_stmt* stmt = tableStatements(table).update;
    bindRecord(stmt, table, record);
    sqlite3_bind_int64(stmt, static_cast<int>(table.fields().size()) + 1, id);
    step(stmt, "update");
    return 0;
}

void dbSqliteStore::remove(const dbTableDescriptor& table, oid_t id)
{
    sqlite3_stmt* stmt = tableStatements(table).remove;
    sqlite3_bind_int64(stmt, 1, id);
    step(stmt, "remove");
}

// Runs one DELETE per id, through the cached remove statement.
void dbSqliteStore::removeIds(const dbTableDescriptor& table, std::span<const oid_t> ids)
{
    for (oid_t id : ids)
        remove(table, id);
}

// The table is kept and only its rows are deleted; this statement is not cached.
void dbSqliteStore::removeAll(const dbTableDescriptor& table)
{
    exec(("DELETE FROM " + dbQuoteIdentifier(table.name())).c_str());
}

// The query text compiles to a where clause, an order and parameters; a compile error returns null
// with reason set. ORDER BY is appended every time. Parameters are bound 1.. in order, and text is
// copied (TRANSIENT) because q ends with this call. The loop stops at the first failed bind.
sqlite3_stmt* dbSqliteStore::prepareQuery(const dbTableDescriptor& table, const std::string& what,
                                          const std::string& text, std::string& reason)
{
    dbCompiledQuery q;
    try {
        q = dbCompileQuery(text, table, dbDialect::sqlite);
    } catch (const dbCompileError& e) {
        reason = e.what();
        return nullptr;
    }
    const TableStatements& read = tableStatements(table);
    std::string sql = "SELECT " + what + " FROM " + read.source;
    if (!q.where.empty())
        sql += " WHERE " + q.where;
    sql += " ORDER BY " + q.orderBy;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(conn_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    int i = 1;
    for (auto p = q.params.begin(); rc == SQLITE_OK && p != q.params.end(); ++p, ++i) {
        if (auto* t = std::get_if<dbQueryText>(&*p))
            rc = sqlite3_bind_text64(stmt, i, t->bytes.data(), t->bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if (auto* n = std::get_if<std::int64_t>(&*p))
            rc = sqlite3_bind_int64(stmt, i, *n);
        else
            rc = sqlite3_bind_double(stmt, i, std::get<double>(*p));
    }
    if (rc == SQLITE_OK)
        return stmt;
    // SQLite's own limits refuse a text like a syntax error does; anything else is a fault
    // of the database, not of the text.
    reason = sqlite3_errmsg(conn_);
    sqlite3_finalize(stmt);
    // SQLITE_ERROR and SQLITE_TOOBIG return false with the reason; any other code also goes to
    // fail.
    if ((rc & 0xff) != SQLITE_ERROR && (rc & 0xff) != SQLITE_TOOBIG)
        fail(rc, "select");
    return nullptr;
}

// The visitor gets the same StatementRow for each row, so its values hold only during that call.
// After an error the statement is reset before fail; after DONE the caller resets or finalizes it.
void dbSqliteStore::visitRows(const dbTableDescriptor&, sqlite3_stmt* stmt, const dbRowVisitor& visit)
{
    StatementRow row(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        visit(row);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(rc, "select");
    }
}

bool dbSqliteStore::select(const dbTableDescriptor& table, const std::string& text, const dbRowVisitor& visit,
                           std::string& reason)
{
    // The column list matches StatementRow's layout, rowid first. The guard finalizes the
    // statement even if visit or fail throws.
    sqlite3_stmt* stmt = prepareQuery(table, "rowid, " + tableStatements(table).columns, text, reason);
    if (!stmt)
        return false;
    StatementGuard guard(stmt, sqlite3_finalize);
    visitRows(table, stmt, visit);
    return true;
}

bool dbSqliteStore::selectIds(const dbTableDescriptor& table, const std::string& text, std::vector<oid_t>& ids,
                              std::string& reason)
{
    // Ids are appended to what ids already holds.
    sqlite3_stmt* stmt = prepareQuery(table, "rowid", text, reason);
    if (!stmt)
        return false;
    StatementGuard guard(stmt, sqlite3_finalize);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(stmt, 0));
    if (rc != SQLITE_DONE)
        fail(rc, "select");
    return true;
}

// Ids go in batches. With 10 ids and a batch of 4, the batches are 4, 4 and 2, and the last
// repeats its first id in the two spare places. There is no ORDER BY, so rows need not follow the
// order of ids, and ids with no row give nothing. Resetting after each batch lets the next one
// bind.
void dbSqliteStore::selectByIds(const dbTableDescriptor& table, std::span<const oid_t> ids, const dbRowVisitor& visit)
{
    sqlite3_stmt* stmt = tableStatements(table).byIds;
    while (!ids.empty()) {
        const std::size_t n = std::min<std::size_t>(ids.size(), kIdsPerStatement);
        // Unused parameters repeat the first identifier: IN takes each row once.
        for (int i = 0; i < kIdsPerStatement; ++i)
            sqlite3_bind_int64(stmt, i + 1, ids[static_cast<std::size_t>(i) < n ? static_cast<std::size_t>(i) : 0]);
        visitRows(table, stmt, visit);
        sqlite3_reset(stmt);
        ids = ids.subspan(n);
    }
}
