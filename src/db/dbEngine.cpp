#include "db/dbEngine.h"

#include "db/dbEngineImpl.h"
#include "platform/CodePage.h"

#include <cstdio>

// ---- dbException ---------------------------------------------------------------------

namespace {

// What a user is told of an error of this class (the store's own text follows in
// parentheses); none where the message is the user's text already.
const char* errorText(int errCode)
{
    switch (errCode) {
    case dbDeadlock: return "資料庫正由其他程式使用中";
    case dbOutOfMemoryError: return "資料庫記憶體不足";
    case dbReadOnlyDatabase: return "資料庫只能讀取";
    case dbFileError: return "資料庫檔案錯誤";
    case dbUpdateConflict:
    case dbConnectionError: return nullptr;
    default: return "資料庫錯誤";
    }
}

} // namespace

dbException::dbException(int errCode, std::string msg, int arg) : errCode_(errCode), msg_(std::move(msg)), arg_(arg)
{
    const char* text = errorText(errCode_);
    if (!text)
        what_ = msg_;
    else
        what_ = codepage::msg(text) + (msg_.empty() ? "" : " (" + msg_ + ")");
}

const char* dbException::what() const noexcept { return what_.c_str(); }

// ---- table declarations --------------------------------------------------------------

dbTableDescriptor::dbTableDescriptor(const char* name, std::vector<dbFieldDescriptor> fields, RecordOps ops)
    : name_(name), fields_(std::move(fields)), ops_(ops)
{
    registry().push_back(this);
}

std::vector<dbTableDescriptor*>& dbTableDescriptor::registry()
{
    // Never destroyed, like the descriptors in it: a global database outlives them at exit.
    static auto* tables = new std::vector<dbTableDescriptor*>;
    return *tables;
}

// ---- engine internals ----------------------------------------------------------------

bool dbIsServerLocation(const std::string& location)
{
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

std::string dbLocationWithoutPassword(const std::string& location)
{
    if (!dbIsServerLocation(location))
        return location;
    const std::size_t query = location.find('?');
    std::string out = location.substr(0, query);
    // postgresql://user:password@host/dbname: the user information ends at the last '@'.
    const std::size_t start = out.find("://") + 3;
    const std::size_t at = out.rfind('@');
    const std::size_t colon = out.find(':', start);
    if (at != std::string::npos && colon < at)
        out.erase(colon == start ? start : colon, at - colon + (colon == start ? 1 : 0));
    // ?password=...&sslmode=...: every parameter but the password.
    if (query != std::string::npos) {
        std::string kept;
        std::size_t from = query + 1;
        while (from <= location.size()) {
            std::size_t end = location.find('&', from);
            if (end == std::string::npos)
                end = location.size();
            const std::string param = location.substr(from, end - from);
            if (!param.empty() && param.rfind("password=", 0) != 0)
                kept += (kept.empty() ? "?" : "&") + param;
            from = end + 1;
        }
        out += kept;
    }
    return out;
}

void dbDatabase::Impl::fail(dbErrorClass error, const std::string& msg, int arg)
{
    owner.handleError(error, msg.c_str(), arg);
    throw dbException(error, msg, arg); // a handler that returns does not make the call succeed
}

dbStore& dbOpenStoreOf(const dbTableDescriptor& table)
{
    dbDatabase* db = table.database();
    if (!db || !db->isOpen())
        throw dbException();
    return *db->impl()->store;
}

void dbFillRecord(const dbTableDescriptor& table, const dbStoredRow& row, void* record)
{
    std::size_t k = 0;
    for (const dbFieldDescriptor& f : table.fields()) {
        switch (f.type()) {
        case dbFieldDescriptor::tpString: dbMember<const char*>(record, f) = row.bytes(k).data(); break;
        case dbFieldDescriptor::tpInt1:
            dbMember<std::int8_t>(record, f) = static_cast<std::int8_t>(row.integer(k));
            break;
        case dbFieldDescriptor::tpInt2:
            dbMember<std::int16_t>(record, f) = static_cast<std::int16_t>(row.integer(k));
            break;
        case dbFieldDescriptor::tpInt4:
            dbMember<std::int32_t>(record, f) = static_cast<std::int32_t>(row.integer(k));
            break;
        case dbFieldDescriptor::tpReal8: dbMember<double>(record, f) = row.real(k); break;
        case dbFieldDescriptor::tpBool: dbMember<bool>(record, f) = row.integer(k) != 0; break;
        case dbFieldDescriptor::tpArrayOfByte: {
            const std::string_view b = row.bytes(k);
            dbMember<dbByteArray>(record, f).assign(b.begin(), b.end());
            break;
        }
        }
        ++k;
    }
}

// ---- dbDatabase ----------------------------------------------------------------------

dbDatabase::dbDatabase(dbAccessType type, std::size_t, std::size_t, std::size_t, int)
    : impl_(std::make_unique<Impl>(*this, type))
{
    // The sizes and thread count of a memory-mapped engine have no meaning over SQLite,
    // which grows its file and runs every query on the calling thread.
}

dbDatabase::~dbDatabase()
{
    for (dbTableDescriptor* table : dbTableDescriptor::registry())
        if (table->database() == this)
            table->attach(nullptr);
}

void dbDatabase::handleError(dbErrorClass error, const char* msg, int arg)
{
    const dbException raised(error, msg ? msg : "", arg);
    std::fprintf(stderr, "%s\n", raised.what());
    throw raised;
}

bool dbDatabase::isOpen() const { return impl_->store != nullptr; }

bool dbDatabase::isServer() const { return isOpen() && serverOpen_; }

std::string dbDatabase::describe() const { return isOpen() ? impl_->store->describe() : std::string(); }

bool dbDatabase::inTransaction() const { return isOpen() && impl_->store->inTransaction(); }

void dbDatabase::commit()
{
    if (isOpen())
        impl_->store->commit();
}

void dbDatabase::rollback() noexcept
{
    if (isOpen())
        impl_->store->rollback();
}

void dbDatabase::setConfirmDeleteColumns(bool confirm) { impl_->confirmDeleteColumns = confirm; }

int dbDatabase::getUserCount() const { return isOpen() ? impl_->store->userCount() : 0; }

int dbDatabase::changeNoticeSocket() const { return isOpen() ? impl_->store->noticeSocket() : -1; }

bool dbDatabase::takeChangeNotice() { return isOpen() && impl_->store->takeChangeNotice(); }

const std::string& dbDatabase::openError() const { return openError_; }

oid_t dbDatabase::insertRecord(dbTableDescriptor& table, const void* record)
{
    if (!isOpen())
        throw dbException();
    impl_->store->beginWrite();
    return impl_->store->insert(table, record);
}

bool dbDatabase::open(const char* name, const char* fileName, long waitLockTimeout, unsigned)
{
    const std::string location = fileName ? fileName : std::string(name ? name : "") + ".mem";
    const bool server = dbIsServerLocation(location);
    if (isOpen()) {
        std::fprintf(stderr, "%s%s\n", codepage::msg("資料庫已經開啟: ").c_str(), name ? name : "");
        return false;
    }
    impl_->waitLockTimeout = waitLockTimeout;
    openError_.clear();
    std::unique_ptr<dbStore> store =
        server ? dbOpenServerStore(*impl_, location, openError_) : dbOpenSqliteStore(*impl_, location, openError_);
    if (!store) {
        // A server's reason names it, without what the location may hold of a password.
        if (server)
            std::fprintf(stderr, "%s\n", openError_.c_str());
        else
            std::fprintf(stderr, "%s%s: %s\n", codepage::msg("無法開啟資料庫 ").c_str(), location.c_str(),
                         openError_.c_str());
        return false;
    }
    impl_->store = std::move(store);
    serverOpen_ = server;
    for (dbTableDescriptor* table : dbTableDescriptor::registry())
        table->attach(this);
    return true;
}
