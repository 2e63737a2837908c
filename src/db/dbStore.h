#pragma once
// Where the engine keeps its tables: the embedded SQLite file or a PostgreSQL server. The
// engine (database, cursors) talks to a store only through this interface; a store speaks its
// own SQL, compiled from the same query language, and keeps its own transaction.
#include "db/dbEngine.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One row of a selection as a store hands it over. Field k counts in declaration order.
class dbStoredRow {
public:
    virtual oid_t id() const = 0;
    virtual dbRowVersion version() const = 0;
    // Texts in the active code page and byte arrays; the bytes are followed by a zero byte.
    virtual std::string_view bytes(std::size_t k) const = 0;
    // Integers and booleans (0 or 1).
    virtual std::int64_t integer(std::size_t k) const = 0;
    virtual double real(std::size_t k) const = 0;

protected:
    ~dbStoredRow() = default;
};

using dbRowVisitor = std::function<void(const dbStoredRow&)>;

class dbStore {
public:
    virtual ~dbStore() = default;

    // Implicit transactions: the first operation of an action begins one, commit or rollback
    // ends it. A write begun inside a read turns the transaction into a writing one.
    virtual void beginRead() = 0;
    virtual void beginWrite() = 0;
    virtual bool inTransaction() const = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;

    // Record writes, inside the transaction beginWrite began.
    virtual oid_t insert(const dbTableDescriptor& table, const void* record) = 0;
    // Raises dbException(dbUpdateConflict) when the stored row is no longer at `version`
    // (another copy changed or removed it since it was read); returns its new version.
    virtual dbRowVersion update(const dbTableDescriptor& table, oid_t id, dbRowVersion version, const void* record) = 0;
    virtual void remove(const dbTableDescriptor& table, oid_t id) = 0;
    // Removes the live rows among these identifiers.
    virtual void removeIds(const dbTableDescriptor& table, std::span<const oid_t> ids) = 0;

    // The rows, or only the identifiers, a query text selects, in its order. False with the
    // reason when the text does not compile, here or in the store's own SQL.
    virtual bool select(const dbTableDescriptor& table, const std::string& text, const dbRowVisitor& visit,
                        std::string& reason) = 0;
    virtual bool selectIds(const dbTableDescriptor& table, const std::string& text, std::vector<oid_t>& ids,
                           std::string& reason) = 0;
    // The live rows among these identifiers, in any order.
    virtual void selectByIds(const dbTableDescriptor& table, std::span<const oid_t> ids, const dbRowVisitor& visit) = 0;

    // Copying a database: a record under a given identifier, and every row of a table away.
    // The identifiers given out later follow the highest one stored.
    virtual void insertWithId(const dbTableDescriptor& table, oid_t id, const void* record) = 0;
    virtual void removeAll(const dbTableDescriptor& table) = 0;

    // Opens of this database held by live processes (a server counts one: many may share it).
    virtual int userCount() const = 0;
    // The store in words for the user: the file, or the server and its database (no password).
    virtual std::string describe() const = 0;

    // Another copy's change of items, for stores that several copies share: the socket to
    // watch (-1 for none; it may change after the store reconnects), and whether a notice
    // came in since the last call.
    virtual int noticeSocket() const { return -1; }
    virtual bool takeChangeNotice() { return false; }
};

// Fills a record of the table from a stored row; its texts point into the row, valid while
// the row is.
void dbFillRecord(const dbTableDescriptor& table, const dbStoredRow& row, void* record);
