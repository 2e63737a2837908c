// The shared store: a database on a PostgreSQL server, reached through libpq.
//
// Texts are kept as `text` in UTF-8 (the server's database must be UTF-8) and converted at
// this boundary from and to the active code page, so that every station, psql and other
// programs read the same characters. On a UTF-8 desktop nothing is converted; a text that is
// not valid in the code page is refused, never stored half. Matching and ordering work on
// the UTF-8 bytes (like on bytea, ORDER BY ... COLLATE "C"): on a UTF-8 desktop that is byte
// for byte what the embedded file does.
//
// Every row carries "id" (bigint identity) and "rowVersion", raised by every update: a save
// that finds another version than the one it read is refused (dbUpdateConflict). A
// committed change is announced on the channel "tolvane"; the other stations listen.
#include "db/dbEngineImpl.h"
#include "db/dbQueryCompiler.h"
#include "platform/CodePage.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// Type identifiers of the PostgreSQL catalogue (pg_type.oid), fixed since version 7.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat8 = 701;

// LISTEN in connect and NOTIFY in commit use this one name, so a station that listens hears the
// commits that changed something on every other station.
const char* const kChannel = "tolvane";
// Serialises the stations' conversions of the tables (pg_advisory_xact_lock); any fixed
// number that other programs on the server do not use.
const char* const kSchemaLock = "7318046155";
// Rows per FETCH: the memory of one batch, not of the whole selection.
constexpr int kRowsPerFetch = 20000;
// selectIds fetches only the eight-byte id column, so it takes ten times as many rows per FETCH as
// select does while a batch stays small.
constexpr int kIdsPerFetch = 200000;

// Column definitions for CREATE TABLE and ADD COLUMN in convertTable. NOT NULL with a zero default
// lets a column be added to a table that already has rows, because the existing rows get the zero.
// tpInt1 shares smallint with tpInt2, and addRecord widens it to two bytes to match.
const char* columnType(dbFieldDescriptor::Type t)
{
    switch (t) {
    case dbFieldDescriptor::tpString: return "text NOT NULL DEFAULT ''";
    case dbFieldDescriptor::tpInt1:
    case dbFieldDescriptor::tpInt2: return "smallint NOT NULL DEFAULT 0";
    case dbFieldDescriptor::tpInt4: return "integer NOT NULL DEFAULT 0";
    case dbFieldDescriptor::tpReal8: return "double precision NOT NULL DEFAULT 0";
    case dbFieldDescriptor::tpBool: return "boolean NOT NULL DEFAULT false";
    case dbFieldDescriptor::tpArrayOfByte: return "bytea NOT NULL DEFAULT '\\x'";
    }
    return "";
}

// Typed constants that readingSource puts in place of declared columns that the server table
// lacks. The casts give those columns the same types a converted table would have, so ResultRow
// decodes them by length exactly as it decodes stored ones.
const char* zeroValue(dbFieldDescriptor::Type t)
{
    switch (t) {
    case dbFieldDescriptor::tpString: return "''::text";
    case dbFieldDescriptor::tpInt1:
    case dbFieldDescriptor::tpInt2: return "0::smallint";
    case dbFieldDescriptor::tpInt4: return "0::integer";
    case dbFieldDescriptor::tpReal8: return "0::double precision";
    case dbFieldDescriptor::tpBool: return "false";
    case dbFieldDescriptor::tpArrayOfByte: return "'\\x'::bytea";
    }
    return "";
}

// Parameter type OIDs for addRecord. Each one matches the binary layout that addRecord writes, so
// tpInt1 goes out as int2 because it is sent as two bytes.
Oid typeOf(dbFieldDescriptor::Type t)
{
    switch (t) {
    case dbFieldDescriptor::tpString: return kText;
    case dbFieldDescriptor::tpInt1:
    case dbFieldDescriptor::tpInt2: return kInt2;
    case dbFieldDescriptor::tpInt4: return kInt4;
    case dbFieldDescriptor::tpReal8: return kFloat8;
    case dbFieldDescriptor::tpBool: return kBool;
    case dbFieldDescriptor::tpArrayOfByte: return kBytea;
    }
    return 0;
}

// Binary values are in network byte order.
std::uint64_t bigEndian(const char* p, int n)
{
    // Accumulates the first n bytes, most significant first: bytes 01 02 with n = 2 give 0x0102 =
    // 258. Callers sign-extend by casting to the signed type of width n.
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The inverse of bigEndian: it appends the low n bytes of v, most significant first, so v = 258
// with n = 2 appends 0x01 and then 0x02. Negative values are cast to the unsigned type of that
// width first, so their two's complement bytes go out unchanged.
void putBigEndian(std::string& out, std::uint64_t v, int n)
{
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Parameters in binary form, as PQexecParams takes them.
class Params {
public:
    // format 1 is binary and 0 is text. The three vectors always grow together, so entry i
    // describes parameter $(i+1).
    void add(Oid type, std::string bytes, int format = 1)
    {
        types_.push_back(type);
        values_.push_back(std::move(bytes));
        formats_.push_back(format);
    }
    // An int64 as eight big-endian bytes typed int8; for example, -1 becomes eight 0xff bytes.
    void addInt8(std::int64_t v)
    {
        std::string b;
        putBigEndian(b, static_cast<std::uint64_t>(v), 8);
        add(kInt8, std::move(b));
    }
    int count() const { return static_cast<int>(values_.size()); }
    const Oid* types() const { return types_.data(); }
    // Rebuilds the pointer and length arrays from values_ on each call, so they are current even
    // after add has reallocated. lengths() only means something after this has run, which is why
    // run() calls values() before it reads the lengths.
    const char* const* values()
    {
        pointers_.clear();
        lengths_.clear();
        for (const std::string& v : values_) {
            pointers_.push_back(v.data());
            lengths_.push_back(static_cast<int>(v.size()));
        }
        return pointers_.data();
    }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<Oid> types_; // 0: the server infers it
    std::vector<std::string> values_;
    // Filled by values() together with lengths_; both stay valid until this Params is changed.
    std::vector<const char*> pointers_;
    std::vector<int> lengths_, formats_;
};

// One row of a binary result: "id", "rowVersion", then the declared fields.
class ResultRow : public dbStoredRow {
public:
    // Reads cells lazily from a result that must outlive the row. One texts_ slot per declared
    // field keeps a converted string alive while the caller uses the view that bytes() returned.
    ResultRow(const PGresult* result, const dbTableDescriptor& table) : result_(result), table_(table)
    {
        texts_.resize(table.fields().size());
    }
    // Selects the row that the accessors read. Callers move one ResultRow through a whole batch
    // instead of making one per row.
    void at(int row) { row_ = row; }
    // Column 0 is the bigint id, which comes back as eight bytes in binary results.
    oid_t id() const override { return static_cast<oid_t>(bigEndian(PQgetvalue(result_, row_, 0), 8)); }
    dbRowVersion version() const override
    {
        return static_cast<dbRowVersion>(bigEndian(PQgetvalue(result_, row_, 1), 8));
    }
    // Field k is column k + 2, after id and rowVersion. bytea cells, and text cells on a UTF-8
    // desktop, come back as views into the result itself. Other text is converted from UTF-8 into
    // texts_[k].
    std::string_view bytes(std::size_t k) const override
    {
        const int col = static_cast<int>(k) + 2;
        std::string_view value(PQgetvalue(result_, row_, col),
                               static_cast<std::size_t>(PQgetlength(result_, row_, col)));
        if (table_.fields()[k].type() != dbFieldDescriptor::tpString || codepage::activeIsUtf8())
            return value; // libpq ends every value with a zero byte
        // The view into texts_[k] stays valid until bytes(k) is called again, for this row or for
        // the next one.
        texts_[k] = codepage::fromUtf8(value);
        return texts_[k];
    }
    // Decodes by the cell's length rather than by the declared type: a boolean is one byte, a
    // smallint two, an integer four and a bigint eight. Each is sign-extended through the signed
    // type of its width, so a smallint 0xfffe gives -2.
    std::int64_t integer(std::size_t k) const override
    {
        const int col = static_cast<int>(k) + 2;
        const char* p = PQgetvalue(result_, row_, col);
        switch (PQgetlength(result_, row_, col)) {
        case 1: return p[0] != 0;
        case 2: return static_cast<std::int16_t>(bigEndian(p, 2));
        case 4: return static_cast<std::int32_t>(bigEndian(p, 4));
        default: return static_cast<std::int64_t>(bigEndian(p, 8));
        }
    }
    double real(std::size_t k) const override
    {
        // float8 arrives as its IEEE bits in network order; memcpy reinterprets the reassembled 64
        // bits as a double.
        const std::uint64_t bits = bigEndian(PQgetvalue(result_, row_, static_cast<int>(k) + 2), 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

private:
    const PGresult* result_;
    const dbTableDescriptor& table_;
    int row_ = 0;
    mutable std::vector<std::string> texts_; // converted from UTF-8, when the code page is not
};

// Identifiers as one parameter: a bigint[] in its text form, whatever their number.
void addIdArray(Params& params, std::span<const oid_t> ids)
{
    // Builds the text form of a bigint array: ids 3, 7 and 12 give {3,7,12}, and no ids give {}. A
    // comma is added once anything follows the brace. The value is sent as text with type 0, so
    // the statement's ::bigint[] cast types it.
    std::string array = "{";
    for (oid_t id : ids)
        array += (array.size() > 1 ? "," : "") + std::to_string(id);
    params.add(0, array + "}", 0);
}

// The dbStore over one libpq connection. An action calls beginRead or beginWrite, then row calls,
// then commit or rollback. run reports a dead connection through connectionLost, which clears the
// transaction state so that the next begin reconnects. tables_ and statements_ belong to the
// connection and are emptied whenever connect makes a new one.
class ServerStore : public dbStore {
public:
    // name_ is derived at once, so even a failed first connect names the server without its
    // password.
    ServerStore(dbDatabase::Impl& db, std::string uri) : db_(db), uri_(std::move(uri)) { name_ = publicName(uri_); }
    ~ServerStore() override
    {
        if (conn_)
            PQfinish(conn_); // an open transaction ends with the connection: the server rolls it back
    }

    bool open(std::string& error);

    void beginRead() override { begin(false); }
    void beginWrite() override
    {
        // A database opened for reading refuses a write here, before any statement is sent.
        if (db_.access == dbReadOnly)
            db_.fail(dbReadOnlyDatabase, "the database is open for reading only");
        begin(true);
    }
    bool inTransaction() const override { return inTxn_; }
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

    int userCount() const override { return 1; }
    std::string describe() const override { return name_; }

    // The socket the caller may wait on for notices. It is -1 when nothing is being listened to,
    // which tells the caller there is nothing to watch.
    int noticeSocket() const override { return listening() ? PQsocket(conn_) : -1; }
    bool takeChangeNotice() override;

private:
    // Text built once per descriptor by table() and cached in tables_ for as long as the
    // connection lasts.
    struct Table {
        std::string name;    // quoted
        std::string columns; // "f1", "f2", ... in declaration order
        std::string source;  // what selects read from: the table, or what stands in for it
    };

    // The location without a password: postgresql://user@host:port/dbname.
    static std::string publicName(const std::string& uri);
    bool connect(std::string& error);
    bool listening() const { return conn_ && PQstatus(conn_) == CONNECTION_OK && listening_; }
    void begin(bool write);
    // Runs a statement; the result when it succeeded, none when the server refused it
    // (what it said in `refusal`). A lost connection raises dbConnectionError.
    // prepared: kept prepared on the connection, for the statements run again and again.
    Result run(const std::string& sql, Params* params, std::string* refusal = nullptr, bool prepared = false);
    Result runOrFail(const std::string& sql, Params* params = nullptr, bool prepared = false);
    [[noreturn]] void connectionLost(const std::string& detail);
    Table& table(const dbTableDescriptor& table);
    bool convertTables(std::string& error);
    bool convertTable(const dbTableDescriptor& table, std::string& error);
    std::vector<std::string> storedColumns(const std::string& tableName);
    std::string readingSource(const dbTableDescriptor& table);
    void addRecord(Params& params, const dbTableDescriptor& table, const void* record);
    // What a query text selects (`what` before FROM), walked batch by batch; false with the
    // reason when the text does not compile.
    bool selectWhat(const dbTableDescriptor& table, const std::string& what, const std::string& text, int batch,
                    const std::function<void(const PGresult*)>& each, std::string& reason);
    // Walks what a query selects through a server-side cursor, batch by batch.
    bool fetchAll(const std::string& sql, Params& params, int batch, const std::function<void(const PGresult*)>& each,
                  std::string& reason);
    bool compile(const dbTableDescriptor& table, const std::string& text, dbCompiledQuery& q, Params& params,
                 std::string& reason);
    void changed() { changed_ = true; }

    dbDatabase::Impl& db_;
    std::string uri_;  // as given: may hold a password, never shown
    std::string name_; // for the user
    PGconn* conn_ = nullptr;
    bool inTxn_ = false;
    // Set by beginWrite and kept until commit or rollback. fetchAll uses it to decide whether a
    // refused query may leave the transaction usable.
    bool writing_ = false;
    bool changed_ = false; // this transaction wrote: announce it at commit
    bool noticed_ = false; // another station's change came in, or may have been missed
    bool listening_ = false;
    std::set<const dbTableDescriptor*> explicitIds_; // identities to move past the ids copied in
    std::unordered_map<const dbTableDescriptor*, Table> tables_;
    std::unordered_map<std::string, std::string> statements_; // prepared: SQL -> name
    // Gives each cursor its own name on the connection: tv_cursor1, tv_cursor2, and so on.
    int cursors_ = 0;
};

std::string ServerStore::publicName(const std::string& uri)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
    PQfreemem(error);
    if (!options)
        return "postgresql://";
    std::string user, host, port, dbname;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string key = o->keyword;
        if (key == "user")
            user = o->val;
        else if (key == "host" || (key == "hostaddr" && host.empty()))
            host = o->val;
        else if (key == "port")
            port = o->val;
        else if (key == "dbname")
            dbname = o->val;
    }
    PQconninfoFree(options);
    return "postgresql://" + (user.empty() ? "" : user + "@") + (host.empty() ? "localhost" : host) +
           (port.empty() ? "" : ":" + port) + "/" + dbname;
}

bool ServerStore::connect(std::string& error)
{
    // Defaults first: what the location says overrides them; the encoding is ours to choose.
    const char* keywords[] = {"connect_timeout",  "keepalives_idle",  "keepalives_interval",
                              "keepalives_count", "tcp_user_timeout", "application_name",
                              "dbname",           "client_encoding",  nullptr};
    // connect_timeout is 5 seconds. Keepalives begin after 10 idle seconds and repeat every 5
    // seconds, with 2 probes allowed to be lost. tcp_user_timeout drops a connection whose sent
    // data stays unacknowledged for 15000 ms. Together these notice a vanished server instead of
    // waiting on it indefinitely.
    const char* values[] = {"5", "10", "5", "2", "15000", "tolvane", uri_.c_str(), "UTF8", nullptr};
    // The new connection replaces the old one. Statements prepared and transactions open on the
    // old one die with it, which is why the caches are emptied below.
    if (conn_)
        PQfinish(conn_);
    conn_ = PQconnectdbParams(keywords, values, 1);
    listening_ = false;
    tables_.clear(); // what was prepared on the connection before is gone
    statements_.clear();
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        std::string detail = conn_ ? PQerrorMessage(conn_) : "out of memory";
        // libpq's message ends in a newline; it is trimmed so the detail fits inside the
        // parentheses of the message.
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
            detail.pop_back();
        const std::string hint = conn_ && PQconnectionNeedsPassword(conn_)
                                     ? codepage::msg("伺服器要求密碼: 請把它寫在 ~/.pgpass 或 PGPASSWORD 中. ")
                                     : std::string();
        error = codepage::msg("無法連線到資料庫伺服器 ") + codepage::fromUtf8(name_) + ". " + hint + "(" +
                codepage::fromUtf8(detail) + ")";
        return false;
    }
    // The server's notices ("already exists, skipping") are no business of the user's.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // Texts are sent and matched as UTF-8 bytes, so a database in another encoding would break the
    // byte comparisons the query compiler relies on.
    const char* encoding = PQparameterStatus(conn_, "server_encoding");
    if (!encoding || std::strcmp(encoding, "UTF8") != 0) {
        error = codepage::msg("資料庫伺服器 ") + codepage::fromUtf8(name_) +
                codepage::msg(" 上的資料庫不是 UTF-8 編碼, 無法使用 (請用 createdb -E UTF8 -T template0 建立它).");
        return false;
    }
    // PQserverVersion gives the major version times 10000 from version 10 on, so 100000 means 10;
    // the GENERATED ... AS IDENTITY columns that convertTable creates need at least that.
    if (PQserverVersion(conn_) < 100000) {
        error = codepage::msg("資料庫伺服器 ") + codepage::fromUtf8(name_) +
                codepage::msg(" 的 PostgreSQL 版本太舊, 至少要 10.");
        return false;
    }
    // Only stations that may write run LISTEN. A refused LISTEN leaves listening_ false, so
    // noticeSocket returns -1 and takeChangeNotice reports only noticed_.
    if (db_.access != dbReadOnly) {
        Result r(PQexec(conn_, (std::string("LISTEN ") + kChannel).c_str()), PQclear);
        listening_ = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    }
    // Whatever was announced while there was no connection is unknown: look again.
    noticed_ = true;
    return true;
}

// A read-only station leaves the tables as they are and reads them through readingSource. Any
// other station converts every registered table in one write transaction, which is committed only
// when all of them succeeded. Any failure rolls the whole transaction back, so this station never
// leaves the schema half converted.
bool ServerStore::open(std::string& error)
{
    if (!connect(error))
        return false;
    if (db_.access == dbReadOnly)
        return true;
    try {
        if (!convertTables(error)) {
            rollback();
            return false;
        }
        commit();
    } catch (const dbException& e) {
        rollback();
        error = e.getMsg();
        return false;
    }
    // For a writing station the tables it has just read are current, so the first takeChangeNotice
    // after open reports nothing.
    noticed_ = false;
    return true;
}

// Forgets the transaction and listening state, then raises dbConnectionError through db_.fail.
// Since the method is [[noreturn]], it relies on that call not returning.
void ServerStore::connectionLost(const std::string& detail)
{
    // The server rolls back what the transaction did when the connection ends.
    inTxn_ = writing_ = changed_ = false;
    explicitIds_.clear();
    listening_ = false;
    db_.fail(dbConnectionError, codepage::msg("與資料庫伺服器 ") + codepage::fromUtf8(name_) +
                                    codepage::msg(" 的連線中斷了, 這個動作沒有完成, 也沒有寫入任何資料. (") +
                                    codepage::fromUtf8(detail) + ")");
}

// Results are requested in binary form (the last argument, 1), which is what ResultRow and
// bigEndian decode. values() is called first because it also rebuilds the length array passed
// below.
Result ServerStore::run(const std::string& sql, Params* params, std::string* refusal, bool prepared)
{
    const char* const* values = params ? params->values() : nullptr; // also fills the lengths
    const int count = params ? params->count() : 0;
    Result r(nullptr, PQclear);
    if (prepared) {
        // The writes of an import run thousands of times: parsed and planned once per connection.
        auto [name, fresh] = statements_.try_emplace(sql, "tv_statement" + std::to_string(statements_.size()));
        if (fresh) {
            r.reset(PQprepare(conn_, name->second.c_str(), sql.c_str(), count, params ? params->types() : nullptr));
            if (PQresultStatus(r.get()) != PGRES_COMMAND_OK)
                statements_.erase(name);
        }
        if (!fresh || PQresultStatus(r.get()) == PGRES_COMMAND_OK)
            r.reset(PQexecPrepared(conn_, name->second.c_str(), count, values, params ? params->lengths() : nullptr,
                                   params ? params->formats() : nullptr, 1));
    } else {
        r.reset(PQexecParams(conn_, sql.c_str(), count, params ? params->types() : nullptr, values,
                             params ? params->lengths() : nullptr, params ? params->formats() : nullptr, 1));
    }
    // A null result means libpq could not even send or allocate the statement; it is treated as a
    // fatal error and reported with the connection's message.
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return r;
    std::string detail = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn_);
    while (!detail.empty() && detail.back() == '\n')
        detail.pop_back();
    // A broken connection turns every failure into dbConnectionError; only a refusal on a live
    // connection comes back to the caller as an empty Result.
    if (PQstatus(conn_) != CONNECTION_OK)
        connectionLost(detail);
    if (refusal)
        *refusal = detail;
    return Result(nullptr, PQclear);
}

// Classifies the refusal by words in the server's message: deadlock and read-only get their own
// error classes, and everything else is a query error. The message shows at most the first 80
// characters of the statement text. The values themselves travel as parameters and are not part of
// that text.
Result ServerStore::runOrFail(const std::string& sql, Params* params, bool prepared)
{
    std::string refusal;
    Result r = run(sql, params, &refusal, prepared);
    if (r)
        return r;
    // The transaction is spoilt now; what it did is lost at the rollback of the failing action.
    dbErrorClass cls = dbQueryError;
    if (refusal.find("deadlock") != std::string::npos)
        cls = dbDeadlock;
    else if (refusal.find("read-only") != std::string::npos)
        cls = dbReadOnlyDatabase;
    db_.fail(cls, codepage::msg("資料庫伺服器 ") + codepage::fromUtf8(name_) + codepage::msg(" 拒絕了這個動作 (") +
                      codepage::fromUtf8(refusal) + "; " + sql.substr(0, 80) + ")");
}

// Starts a transaction only when none is open. A later beginWrite inside a read transaction only
// marks it as writing, since a plain BEGIN allows both. A read-only database uses BEGIN READ ONLY,
// so the server itself refuses writes.
void ServerStore::begin(bool write)
{
    if (!inTxn_) {
        const char* begin = db_.access == dbReadOnly ? "BEGIN READ ONLY" : "BEGIN";
        // A connection that died while the station was idle (the server restarted, say) is
        // found out here, before the action has done anything: it is made again at once. A
        // server still away fails the action, and the next one tries again.
        if (PQstatus(conn_) == CONNECTION_OK) {
            Result r(PQexec(conn_, begin), PQclear);
            // The first attempt uses PQexec directly, so a dead connection is found without
            // raising an error. If the connection is down, connect is tried once and BEGIN is sent
            // again through runOrFail, which raises on any further failure.
            inTxn_ = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
        }
        if (!inTxn_) {
            if (PQstatus(conn_) != CONNECTION_OK) {
                std::string error;
                if (!connect(error))
                    db_.fail(dbConnectionError, error);
            }
            runOrFail(begin);
            inTxn_ = true;
        }
    }
    writing_ = writing_ || write;
}

void ServerStore::commit()
{
    if (!inTxn_)
        return;
    // Before COMMIT, each table that received explicit ids gets its identity sequence set to its
    // largest id, or to 1 when it is empty. After ids 1 to 500 were copied in, the next generated
    // id is therefore 501.
    for (const dbTableDescriptor* t : explicitIds_) {
        const std::string name = dbQuoteIdentifier(t->name());
        runOrFail("SELECT setval(pg_get_serial_sequence('" + name + "', 'id'), GREATEST((SELECT max(\"id\") FROM " +
                  name + "), 1))");
    }
    // The server delivers a NOTIFY only when the transaction commits, so listeners never hear of a
    // change that was rolled back.
    if (changed_)
        runOrFail(std::string("NOTIFY ") + kChannel);
    runOrFail("COMMIT");
    // The state is cleared only after COMMIT succeeded; a failure raises before this line, and
    // clearing is left to rollback.
    inTxn_ = writing_ = changed_ = false;
    explicitIds_.clear();
}

void ServerStore::rollback() noexcept
{
    if (!inTxn_)
        return;
    // The state is cleared first, so a rollback always leaves the store ready for a new begin. The
    // ROLLBACK result is freed and ignored, and on a dead connection nothing is sent at all.
    inTxn_ = writing_ = changed_ = false;
    explicitIds_.clear();
    if (PQstatus(conn_) == CONNECTION_OK)
        PQclear(PQexec(conn_, "ROLLBACK"));
}

// PQconsumeInput reads whatever has arrived without blocking, and each queued notification is then
// checked. The station's own NOTIFY comes back carrying its own backend PID and is ignored.
// noticed_ is returned and cleared, so each change is reported once.
bool ServerStore::takeChangeNotice()
{
    if (listening()) {
        if (!PQconsumeInput(conn_)) {
            // The server went away while nobody asked anything of it: the next action finds
            // out and reconnects; until then nothing is watched.
            listening_ = false;
        }
        while (PGnotify* n = PQnotifies(conn_)) {
            if (n->be_pid != PQbackendPID(conn_))
                noticed_ = true;
            PQfreemem(n);
        }
    }
    return std::exchange(noticed_, false);
}

// Builds the quoted names once per descriptor and connection. A read-only station reads through
// readingSource, so a table that lacks some declared columns still reads, with zeros in their
// place.
ServerStore::Table& ServerStore::table(const dbTableDescriptor& t)
{
    auto found = tables_.find(&t);
    if (found != tables_.end())
        return found->second;
    Table info;
    info.name = dbQuoteIdentifier(t.name());
    for (const dbFieldDescriptor& f : t.fields())
        info.columns += (info.columns.empty() ? "" : ", ") + dbQuoteIdentifier(f.name());
    info.source = db_.access == dbReadOnly ? readingSource(t) : info.name;
    return tables_.emplace(&t, std::move(info)).first->second;
}

// Returns the column names of the table in the current schema, as stored and unquoted; an empty
// list means the table does not exist. The name is a text parameter compared exactly, so its case
// has to match the name as dbQuoteIdentifier created it.
std::vector<std::string> ServerStore::storedColumns(const std::string& tableName)
{
    Params p;
    p.add(kText, tableName);
    Result r = runOrFail("SELECT column_name::text FROM information_schema.columns WHERE table_schema = "
                         "current_schema() AND table_name = $1",
                         &p);
    std::vector<std::string> columns;
    for (int i = 0; i < PQntuples(r.get()); ++i)
        columns.emplace_back(PQgetvalue(r.get(), i, 0), static_cast<std::size_t>(PQgetlength(r.get(), i, 0)));
    return columns;
}

// When rowVersion and every declared field are stored, the table itself is read. Otherwise a
// subquery supplies the missing columns: rowVersion as 1 and each missing field as its zeroValue.
// With only id and a stored out of a and b, it gives (SELECT "id", 1::bigint AS "rowVersion", "a",
// ''::text AS "b" FROM "t") AS t.
std::string ServerStore::readingSource(const dbTableDescriptor& t)
{
    const std::string name = dbQuoteIdentifier(t.name());
    const std::vector<std::string> stored = storedColumns(t.name());
    auto isStored = [&](const std::string& c) { return std::find(stored.begin(), stored.end(), c) != stored.end(); };
    std::string columns;
    bool complete = isStored("rowVersion");
    for (const dbFieldDescriptor& f : t.fields()) {
        const std::string col = dbQuoteIdentifier(f.name());
        complete = complete && isStored(f.name());
        columns += ", " + (isStored(f.name()) ? col : std::string(zeroValue(f.type())) + " AS " + col);
    }
    if (complete)
        return name;
    const std::string version = isStored("rowVersion") ? "\"rowVersion\"" : "1::bigint AS \"rowVersion\"";
    // Without an id column the subquery yields no rows at all, but it still has the typed columns
    // that select and selectByIds name.
    if (!isStored("id"))
        return "(SELECT NULL::bigint AS \"id\", " + version + columns + " WHERE false) AS t";
    return "(SELECT \"id\", " + version + columns + " FROM " + name + ") AS t";
}

// The advisory lock is scoped to the transaction: a second station opening at the same moment
// waits here until the first commits, and then finds the columns already there. The loop stops at
// the first table that fails and leaves the open transaction for open() to roll back.
bool ServerStore::convertTables(std::string& error)
{
    begin(true);
    runOrFail(std::string("SELECT pg_advisory_xact_lock(") + kSchemaLock + ")");
    for (dbTableDescriptor* t : dbTableDescriptor::registry())
        if (!convertTable(*t, error))
            return false;
    return true;
}

// A new table gets the identity id, rowVersion and every declared field. For an existing table, a
// table without id is refused, rowVersion and any missing declared field are added with zero
// defaults, and stored columns that are no longer declared are dropped. On a table with rows a
// column is dropped only when deleting columns was confirmed. Indexes follow in every case.
bool ServerStore::convertTable(const dbTableDescriptor& t, std::string& error)
{
    const std::string name = dbQuoteIdentifier(t.name());
    const std::vector<std::string> stored = storedColumns(t.name());
    auto isStored = [&](const std::string& c) { return std::find(stored.begin(), stored.end(), c) != stored.end(); };
    // An empty column list means the table does not exist in the current schema.
    if (stored.empty()) {
        std::string sql = "CREATE TABLE " + name +
                          " (\"id\" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, "
                          "\"rowVersion\" bigint NOT NULL DEFAULT 1";
        for (const dbFieldDescriptor& f : t.fields())
            sql += ", " + dbQuoteIdentifier(f.name()) + " " + columnType(f.type());
        runOrFail(sql + ")");
    } else {
        if (!isStored("id")) {
            error = codepage::msg("資料庫伺服器 ") + codepage::fromUtf8(name_) + codepage::msg(" 上的表格 ") +
                    t.name() + codepage::msg(" 沒有 id 欄, 不是本程式建立的.");
            return false;
        }
        if (!isStored("rowVersion"))
            runOrFail("ALTER TABLE " + name + " ADD COLUMN \"rowVersion\" bigint NOT NULL DEFAULT 1");
        for (const dbFieldDescriptor& f : t.fields())
            if (!isStored(f.name()))
                runOrFail("ALTER TABLE " + name + " ADD COLUMN " + dbQuoteIdentifier(f.name()) + " " +
                          columnType(f.type()));
        for (const std::string& c : stored) {
            const bool declared = c == "id" || c == "rowVersion" ||
                                  std::any_of(t.fields().begin(), t.fields().end(),
                                              [&](const dbFieldDescriptor& f) { return f.name() == c; });
            if (declared)
                continue;
            // The result is binary, so the boolean arrives as one byte, 1 or 0, and the first byte
            // of the cell is all that needs testing.
            Result any = runOrFail("SELECT EXISTS (SELECT 1 FROM " + name + ")");
            const bool hasRows = PQgetvalue(any.get(), 0, 0)[0] != 0;
            if (hasRows && !db_.confirmDeleteColumns) {
                error = "table " + t.name() + " holds records and stored field " + c +
                        " is no longer declared (column deletion not confirmed)";
                return false;
            }
            runOrFail("ALTER TABLE " + name + " DROP COLUMN " + dbQuoteIdentifier(c));
        }
    }
    for (const dbFieldDescriptor& f : t.fields()) {
        if (!f.indexed())
            continue;
        const std::string column = dbQuoteIdentifier(f.name());
        // The index is named after the table and the field. Text columns are indexed COLLATE "C",
        // matching the byte ordering of the selects. IF NOT EXISTS lets every open repeat this
        // step; the notice it may raise is muted by the notice processor.
        runOrFail("CREATE INDEX IF NOT EXISTS " + dbQuoteIdentifier(t.name() + "_" + f.name()) + " ON " + name + " (" +
                  column + (f.type() == dbFieldDescriptor::tpString ? " COLLATE \"C\")" : ")"));
    }
    return true;
}

void ServerStore::addRecord(Params& params, const dbTableDescriptor& t, const void* record)
{
    for (const dbFieldDescriptor& f : t.fields()) {
        std::string b;
        switch (f.type()) {
        case dbFieldDescriptor::tpString: {
            const char* s = dbMember<const char*>(record, f);
            std::optional<std::string> utf8 = codepage::convertExactly(s ? s : "", codepage::active().c_str(), "UTF-8");
            if (!utf8)
                db_.fail(dbQueryError, codepage::msg("欄位 ") + f.name() + codepage::msg(" 的文字 '") + (s ? s : "") +
                                           codepage::msg("' 含有 ") + codepage::active() +
                                           codepage::msg(" 中沒有的位元組, 無法存到資料庫伺服器."));
            b = std::move(*utf8);
            break;
        }
        case dbFieldDescriptor::tpInt1:
            // tpInt1 goes out as a two-byte smallint, sign-extended through int16, so -1 becomes
            // 0xffff.
            putBigEndian(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(dbMember<std::int8_t>(record, f))), 2);
            break;
        case dbFieldDescriptor::tpInt2:
            putBigEndian(b, static_cast<std::uint16_t>(dbMember<std::int16_t>(record, f)), 2);
            break;
        case dbFieldDescriptor::tpInt4:
            putBigEndian(b, static_cast<std::uint32_t>(dbMember<std::int32_t>(record, f)), 4);
            break;
        case dbFieldDescriptor::tpReal8: {
            std::uint64_t bits;
            const double d = dbMember<double>(record, f);
            std::memcpy(&bits, &d, sizeof bits);
            putBigEndian(b, bits, 8);
            break;
        }
        // A binary boolean is one byte, 1 or 0.
        case dbFieldDescriptor::tpBool: b.push_back(dbMember<bool>(record, f) ? 1 : 0); break;
        case dbFieldDescriptor::tpArrayOfByte: {
            const dbByteArray& a = dbMember<dbByteArray>(record, f);
            b.assign(a.begin(), a.end());
            break;
        }
        }
        params.add(typeOf(f.type()), std::move(b));
    }
}

// With three fields, the statement is VALUES ($1, $2, $3). RETURNING gives the generated id as an
// eight-byte bigint. The statement is prepared, because an import repeats the same SQL for every
// row of a table.
oid_t ServerStore::insert(const dbTableDescriptor& t, const void* record)
{
    Table& info = table(t);
    Params p;
    addRecord(p, t, record);
    std::string marks;
    for (int i = 1; i <= p.count(); ++i)
        marks += (i > 1 ? ", $" : "$") + std::to_string(i);
    Result r = runOrFail("INSERT INTO " + info.name + " (" + info.columns + ") VALUES (" + marks + ") RETURNING \"id\"",
                         &p, true);
    changed();
    return static_cast<oid_t>(bigEndian(PQgetvalue(r.get(), 0, 0), 8));
}

// The id is the last parameter, after the fields, so with three fields it is $4, matching the
// extra "id" column. The table is remembered so that commit moves its identity past the ids given.
void ServerStore::insertWithId(const dbTableDescriptor& t, oid_t id, const void* record)
{
    Table& info = table(t);
    Params p;
    addRecord(p, t, record);
    p.addInt8(id);
    std::string marks;
    for (int i = 1; i <= p.count(); ++i)
        marks += (i > 1 ? ", $" : "$") + std::to_string(i);
    runOrFail("INSERT INTO " + info.name + " (" + info.columns + ", \"id\") VALUES (" + marks + ")", &p, true);
    explicitIds_.insert(&t);
    changed();
}

// Fields take $1 to $n, the id $n+1, and the version that was read $n+2. With fields a and b: SET
// "a" = $1, "b" = $2, "rowVersion" = "rowVersion" + 1 WHERE "id" = $3 AND "rowVersion" = $4. The
// new version is returned for the next save.
dbRowVersion ServerStore::update(const dbTableDescriptor& t, oid_t id, dbRowVersion version, const void* record)
{
    Table& info = table(t);
    Params p;
    addRecord(p, t, record);
    std::string sets;
    int i = 1;
    for (const dbFieldDescriptor& f : t.fields())
        sets += dbQuoteIdentifier(f.name()) + " = $" + std::to_string(i++) + ", ";
    p.addInt8(id);
    p.addInt8(version);
    Result r = runOrFail("UPDATE " + info.name + " SET " + sets +
                             "\"rowVersion\" = \"rowVersion\" + 1 WHERE \"id\" = $" + std::to_string(i) +
                             " AND \"rowVersion\" = $" + std::to_string(i + 1) + " RETURNING \"rowVersion\"",
                         &p, true);
    // No row returned means the id is gone, or its version has moved on since it was read: either
    // way the save is a conflict.
    if (PQntuples(r.get()) == 0)
        db_.fail(dbUpdateConflict, codepage::msg("另一個工作站在這之間修改或刪除了這筆資料."));
    changed();
    return static_cast<dbRowVersion>(bigEndian(PQgetvalue(r.get(), 0, 0), 8));
}

// Deleting an id that has no row is not an error; the change is announced all the same.
void ServerStore::remove(const dbTableDescriptor& t, oid_t id)
{
    Params p;
    p.addInt8(id);
    runOrFail("DELETE FROM " + table(t).name + " WHERE \"id\" = $1", &p, true);
    changed();
}

void ServerStore::removeIds(const dbTableDescriptor& t, std::span<const oid_t> ids)
{
    // The ids are sent in chunks of 10000 array elements: 25000 ids take three statements, of
    // 10000, 10000 and 5000 ids.
    constexpr std::size_t kAtOnce = 10000;
    for (std::size_t from = 0; from < ids.size(); from += kAtOnce) {
        Params p;
        addIdArray(p, ids.subspan(from, std::min(kAtOnce, ids.size() - from)));
        runOrFail("DELETE FROM " + table(t).name + " WHERE \"id\" = ANY ($1::bigint[])", &p);
    }
    if (!ids.empty())
        changed();
}

void ServerStore::removeAll(const dbTableDescriptor& t)
{
    runOrFail("DELETE FROM " + table(t).name);
    changed();
}

// Turns the compiler's parameters into binary ones in the order of $1, $2 and so on. Texts go as
// bytea of their UTF-8 bytes. With foldAscii only A to Z are lowered, byte by byte after
// conversion, so the bytes of multi-byte characters, all 0x80 or above, stay as they were.
bool ServerStore::compile(const dbTableDescriptor& t, const std::string& text, dbCompiledQuery& q, Params& params,
                          std::string& reason)
{
    try {
        q = dbCompileQuery(text, t, dbDialect::postgres);
    } catch (const dbCompileError& e) {
        reason = e.what();
        return false;
    }
    for (const dbQueryParam& v : q.params) {
        if (auto* s = std::get_if<dbQueryText>(&v)) {
            // Matched against the UTF-8 bytes; what does not convert cannot match anything.
            std::string utf8 = codepage::activeIsUtf8() ? s->bytes : codepage::toUtf8(s->bytes);
            if (s->foldAscii)
                std::transform(utf8.begin(), utf8.end(), utf8.begin(),
                               [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            params.add(kBytea, std::move(utf8));
        } else if (auto* n = std::get_if<std::int64_t>(&v)) {
            params.addInt8(*n);
        } else {
            // A double goes out as its IEEE bits in network order, typed float8.
            std::string b;
            std::uint64_t bits;
            const double d = std::get<double>(v);
            std::memcpy(&bits, &d, sizeof bits);
            putBigEndian(b, bits, 8);
            params.add(kFloat8, std::move(b));
        }
    }
    return true;
}

// A NO SCROLL cursor returns the selection batch by batch, and each batch's result is handed to
// `each` and freed before the next FETCH. A cursor exists only inside a transaction, so the caller
// must already have begun one.
bool ServerStore::fetchAll(const std::string& sql, Params& params, int batch,
                           const std::function<void(const PGresult*)>& each, std::string& reason)
{
    const std::string cursor = "tv_cursor" + std::to_string(++cursors_);
    Result declared = run("DECLARE " + cursor + " NO SCROLL CURSOR FOR " + sql, &params, &reason);
    // A refused DECLARE spoils the transaction. A writing transaction therefore fails the action.
    // A reading one is rolled back and a fresh read transaction begun, and the caller gets false
    // with the reason.
    if (!declared) {
        // Refused as a text that does not compile; the transaction goes on as it was only
        // when it had changed nothing yet.
        if (writing_)
            db_.fail(dbQueryError, codepage::msg("資料庫伺服器 ") + codepage::fromUtf8(name_) +
                                       codepage::msg(" 拒絕了這個查詢 (") + codepage::fromUtf8(reason) + ")");
        rollback();
        begin(false);
        return false;
    }
    const std::string fetch = "FETCH FORWARD " + std::to_string(batch) + " FROM " + cursor;
    for (;;) {
        Result r = runOrFail(fetch);
        // An empty batch marks the end of the selection.
        if (PQntuples(r.get()) == 0)
            break;
        each(r.get());
    }
    runOrFail("CLOSE " + cursor);
    return true;
}

bool ServerStore::selectWhat(const dbTableDescriptor& t, const std::string& what, const std::string& text, int batch,
                             const std::function<void(const PGresult*)>& each, std::string& reason)
{
    dbCompiledQuery q;
    Params p;
    if (!compile(t, text, q, p, reason))
        return false;
    Table& info = table(t);
    // The SQL is SELECT what FROM source, then WHERE when the text filters, then ORDER BY; the
    // parameters keep the numbering that the compiler gave them.
    std::string sql = "SELECT " + what + " FROM " + info.source;
    if (!q.where.empty())
        sql += " WHERE " + q.where;
    sql += " ORDER BY " + q.orderBy;
    return fetchAll(sql, p, batch, each, reason);
}

bool ServerStore::select(const dbTableDescriptor& t, const std::string& text, const dbRowVisitor& visit,
                         std::string& reason)
{
    // One ResultRow is reused for each batch. The visitor must not keep the row or its views
    // beyond the call, because the batch's result is freed once the batch is done.
    return selectWhat(
        t, "\"id\", \"rowVersion\", " + table(t).columns, text, kRowsPerFetch,
        [&](const PGresult* r) {
            ResultRow row(r, t);
            for (int i = 0; i < PQntuples(r); ++i) {
                row.at(i);
                visit(row);
            }
        },
        reason);
}

bool ServerStore::selectIds(const dbTableDescriptor& t, const std::string& text, std::vector<oid_t>& ids,
                            std::string& reason)
{
    // Only ids are read, each as eight binary bytes, appended in the order of the selection.
    return selectWhat(
        t, "\"id\"", text, kIdsPerFetch,
        [&](const PGresult* r) {
            for (int i = 0; i < PQntuples(r); ++i)
                ids.push_back(static_cast<oid_t>(bigEndian(PQgetvalue(r, i, 0), 8)));
        },
        reason);
}

void ServerStore::selectByIds(const dbTableDescriptor& t, std::span<const oid_t> ids, const dbRowVisitor& visit)
{
    // No ids means no statement is sent at all.
    if (ids.empty())
        return;
    Table& info = table(t);
    Params p;
    addIdArray(p, ids);
    // All ids go in one array parameter and one statement. Rows come in the server's order rather
    // than the order of the ids, since there is no ORDER BY, and ids without a row yield nothing.
    Result r = runOrFail("SELECT \"id\", \"rowVersion\", " + info.columns + " FROM " + info.source +
                             " WHERE \"id\" = ANY ($1::bigint[])",
                         &p);
    ResultRow row(r.get(), t);
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        row.at(i);
        visit(row);
    }
}

} // namespace

// Returns null with error filled when connecting or converting fails; the store is then destroyed,
// which closes its connection.
std::unique_ptr<dbStore> dbOpenServerStore(dbDatabase::Impl& db, const std::string& uri, std::string& error)
{
    auto store = std::make_unique<ServerStore>(db, uri);
    if (!store->open(error))
        return nullptr;
    return store;
}
