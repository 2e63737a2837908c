#pragma once
// Engine internals shared by the database, the cursors and the stores; not for callers.
#include "db/dbEngine.h"
#include "db/dbStore.h"

#include <memory>
#include <string>

struct dbDatabase::Impl {
    Impl(dbDatabase& o, dbAccessType a) : owner(o), access(a) {}

    dbDatabase& owner;
    dbAccessType access;
    bool confirmDeleteColumns = false;
    long waitLockTimeout = -1;
    std::unique_ptr<dbStore> store; // none while closed

    // Reports a run-time error through the database's error handler, which throws; should a
    // handler return, the call still fails.
    [[noreturn]] void fail(dbErrorClass error, const std::string& msg, int arg = 0);
};

// The store of the open database a table is attached to; dbException otherwise.
dbStore& dbOpenStoreOf(const dbTableDescriptor& table);

// The stores, opened for a database; none, with the reason, when that fails.
std::unique_ptr<dbStore> dbOpenSqliteStore(dbDatabase::Impl& db, const std::string& file, std::string& error);
std::unique_ptr<dbStore> dbOpenServerStore(dbDatabase::Impl& db, const std::string& uri, std::string& error);

// A field of a record, found by its descriptor.
template <class M> M& dbMember(void* record, const dbFieldDescriptor& f)
{
    return *reinterpret_cast<M*>(static_cast<char*>(record) + f.offset());
}
template <class M> const M& dbMember(const void* record, const dbFieldDescriptor& f)
{
    return *reinterpret_cast<const M*>(static_cast<const char*>(record) + f.offset());
}
