#pragma once
// The embedded database engine: tables declared once in C++, stored in SQLite.
// Callers see typed cursors, a small query language and explicit commits; SQL never
// leaves this layer and typed text is always bound as a parameter.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Object identifier: the row id, whole (SQLite's are 64-bit; a file written by another
// program may hold ids past 2^32). 0 = none.
using oid_t = std::int64_t;
// How often a row was written, for a store that several copies share: a save that finds
// another version than the one it read is refused. The embedded file keeps none (0).
using dbRowVersion = std::int64_t;
using dbByteArray = std::vector<unsigned char>;

// Raised by the engine's precondition checks (code 0, no message, argument 0)
// and for run-time errors (the engine's error class, message and argument).
class dbException : public std::exception {
public:
    explicit dbException(int errCode = 0, std::string msg = {}, int arg = 0);
    int getErrCode() const { return errCode_; }
    const char* getMsg() const { return msg_.c_str(); }
    int getArg() const { return arg_; }
    const char* what() const noexcept override;

private:
    int errCode_;
    std::string msg_;
    int arg_;
    std::string what_;
};

// ---- table declarations --------------------------------------------------------------

enum dbFieldFlags : unsigned { dbNoFlags = 0, dbIndexed = 1 };

class dbFieldDescriptor;
class dbTableDescriptor;
class dbDatabase;

// One member of a record: name, stored type and how to read/write it in a record.
class dbFieldDescriptor {
public:
    enum Type { tpString, tpInt1, tpInt2, tpInt4, tpReal8, tpBool, tpArrayOfByte };

    template <class T>
    dbFieldDescriptor(const char* name, const char* T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpString, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, std::int8_t T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpInt1, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, std::int16_t T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpInt2, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, std::int32_t T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpInt4, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, double T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpReal8, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, bool T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpBool, flags, offsetOfMember(m))
    {
    }
    template <class T>
    dbFieldDescriptor(const char* name, dbByteArray T::*m, unsigned flags = 0)
        : dbFieldDescriptor(name, tpArrayOfByte, flags, offsetOfMember(m))
    {
    }

    const std::string& name() const { return name_; }
    Type type() const { return type_; }
    bool indexed() const { return (flags_ & dbIndexed) != 0; }
    std::size_t offset() const { return offset_; }
    // The member in a record of the field's table; M is the member's type, as type() says.
    template <class M> M& in(void* record) const { return *reinterpret_cast<M*>(static_cast<char*>(record) + offset_); }
    template <class M> const M& in(const void* record) const
    {
        return *reinterpret_cast<const M*>(static_cast<const char*>(record) + offset_);
    }

private:
    dbFieldDescriptor(const char* name, Type type, unsigned flags, std::size_t offset)
        : name_(name), type_(type), flags_(flags), offset_(offset)
    {
    }
    template <class T, class M> static std::size_t offsetOfMember(M T::*m)
    {
        // Records are plain aggregates; the member's byte offset locates it.
        alignas(T) static unsigned char probe[sizeof(T)];
        const T* base = reinterpret_cast<const T*>(probe);
        return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&(base->*m)) - probe);
    }

    std::string name_;
    Type type_;
    unsigned flags_;
    std::size_t offset_;
};

// A table: its name, its fields in declaration order (= stored column order) and how
// to make, copy and destroy a record of it. Declared tables register themselves.
class dbTableDescriptor {
public:
    struct RecordOps {
        std::size_t size;
        void* (*create)(); // a default record
        void (*destroy)(void*);
        void (*assign)(void* to, const void* from);
    };
    dbTableDescriptor(const char* name, std::vector<dbFieldDescriptor> fields, RecordOps ops);

    const std::string& name() const { return name_; }
    const std::vector<dbFieldDescriptor>& fields() const { return fields_; }
    const RecordOps& ops() const { return ops_; }

    // The database this table was attached to by the last open (none before).
    dbDatabase* database() const { return db_; }
    void attach(dbDatabase* db) { db_ = db; }

    static std::vector<dbTableDescriptor*>& registry();

private:
    std::string name_;
    std::vector<dbFieldDescriptor> fields_;
    RecordOps ops_;
    dbDatabase* db_ = nullptr;
};

// Specialised for every declared record type by DB_TABLE.
template <class T> dbTableDescriptor& dbDescriptorOf();

// Declares a record type as a table, in one .cpp file:
//   DB_TABLE(Record, dbFieldDescriptor("barcode", &Record::barcode, dbIndexed), ...)
#define DB_TABLE(T, ...)                                                                                               \
    template <> dbTableDescriptor& dbDescriptorOf<T>()                                                                 \
    {                                                                                                                  \
        /* never destroyed: the global database may outlive it at exit */                                              \
        static dbTableDescriptor& descriptor = *new dbTableDescriptor(                                                 \
            #T, {__VA_ARGS__},                                                                                         \
            {sizeof(T), []() -> void* { return new T(); }, [](void* p) { delete static_cast<T*>(p); },                 \
             [](void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); }});                \
        return descriptor;                                                                                             \
    }                                                                                                                  \
    static const bool T##_registered = (dbDescriptorOf<T>(), true)

// ---- database ------------------------------------------------------------------------

enum dbAccessType { dbReadOnly = 0, dbAllAccess = 1 };

// Classes of the engine's run-time errors (carried as dbException's code).
enum dbErrorClass {
    dbNoError = 0,
    dbQueryError,
    dbArithmeticError,
    dbIndexOutOfRangeError,
    dbDatabaseOpenError,
    dbFileError,
    dbOutOfMemoryError,
    dbDeadlock,
    dbNullReferenceError,
    dbLockRevoked,
    dbReadOnlyDatabase,
    dbUpdateConflict,  // the row changed or went since it was read (see dbRowVersion)
    dbConnectionError, // the server cannot be reached, refused us, or dropped the connection
};

class dbCursorBase;
class dbStore;

// A database location names a PostgreSQL server when it is a connection URI.
bool dbIsServerLocation(const std::string& location);
// The location as it may be kept or shown: a server's without the password it may hold.
std::string dbLocationWithoutPassword(const std::string& location);

class dbDatabase {
public:
    dbDatabase(dbAccessType type, std::size_t initSize, std::size_t extensionQuantum, std::size_t initIndexSize,
               int nThreads);
    // Run-time errors come here: the reason goes to stderr, then dbException is raised.
    virtual void handleError(dbErrorClass error, const char* msg = nullptr, int arg = 0);
    virtual ~dbDatabase();
    dbDatabase(const dbDatabase&) = delete;
    dbDatabase& operator=(const dbDatabase&) = delete;

    // Opens a PostgreSQL server's database when fileName (or, without one, name) is a
    // connection URI (postgresql://user@host:port/dbname; the password comes from ~/.pgpass
    // or PGPASSWORD). Several processes may share a server: each counts as one user, missing
    // tables are created and changed ones converted by whoever comes first.
    // Otherwise opens (creating when missing) the file; the file's absolute path keys the count of
    // processes that have it open. The first of them creates missing tables and converts
    // changed ones. A read-only open only reads: it is not counted, never converts, and
    // reads a declared table or field that is not stored as empty or zero. False on failure (the reason goes to stderr), also for a file or folder
    // that cannot be written unless the access type is read-only. waitLockTimeout -1 waits
    // without limit; an open that finds others using the file never waits.
    virtual bool open(const char* name, const char* fileName = nullptr, long waitLockTimeout = -1,
                      unsigned commitDelay = 0);
    bool isOpen() const;
    // Why the last open failed, for the user: for a server a Traditional-Chinese text that
    // names it (active code page), for a file the engine's reason.
    const std::string& openError() const;
    bool isServer() const;
    // The open database in words for the user: the file, or the server and its database.
    std::string describe() const;
    // True between an action's first operation and its commit or rollback.
    bool inTransaction() const;

    // Writes everything changed since the last commit and ends the transaction.
    void commit();
    // Throws away everything changed since the last commit and ends the transaction. Never
    // fails: it serves actions that are failing already.
    void rollback() noexcept;

    // Allows open to drop stored columns the declarations no longer have, also from
    // tables holding records.
    void setConfirmDeleteColumns(bool confirm);

    // How many opens of this database file are held by processes alive now (this one
    // included, unless it is read-only); meaningful after a successful open. A killed
    // process stops counting.
    int getUserCount() const;

    // Changes of items by another process sharing a server: the socket on which they are
    // announced (-1 for none; watch it again after every action, a reconnection changes it), and
    // whether one was announced since the last call. Neither blocks.
    int changeNoticeSocket() const;
    bool takeChangeNotice();

    // Insert of a record of a declared table; returns its identifier.
    oid_t insertRecord(dbTableDescriptor& table, const void* record);

    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
    bool serverOpen_ = false;
    std::string openError_;
};

// Rolls the open transaction back when its scope is left by an exception, so that an action
// failing part way leaves nothing of its work to the next commit.
class dbRollbackOnFailure {
public:
    explicit dbRollbackOnFailure(dbDatabase& db) : db_(db), pending_(std::uncaught_exceptions()) {}
    ~dbRollbackOnFailure()
    {
        if (std::uncaught_exceptions() > pending_)
            db_.rollback();
    }
    dbRollbackOnFailure(const dbRollbackOnFailure&) = delete;
    dbRollbackOnFailure& operator=(const dbRollbackOnFailure&) = delete;

private:
    dbDatabase& db_;
    int pending_;
};

template <class T> oid_t insert(const T& record)
{
    dbTableDescriptor& table = dbDescriptorOf<T>();
    if (!table.database())
        throw dbException();
    return table.database()->insertRecord(table, &record);
}

// ---- queries and cursors -------------------------------------------------------------

// One text of the query language: conditions on fields with like ('%' any run of bytes,
// '_' one byte), =, <>, <, <=, >, >=, and, or, not, parentheses, 'quoted' texts with ''
// for a quote, numbers, and an optional trailing "order by field [asc|desc], ...".
// Texts compare as bytes.
class dbQuery {
public:
    dbQuery() = default;
    dbQuery(const char* text) : text_(text ? text : "") {}
    dbQuery(std::string text) : text_(std::move(text)) {}
    dbQuery& operator=(const char* text)
    {
        text_ = text ? text : "";
        return *this;
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

enum dbCursorType { dbCursorViewOnly, dbCursorForUpdate };

// Untyped cursor machinery; dbCursor<T> adds the record type.
class dbCursorBase {
public:
    dbCursorBase(dbTableDescriptor& table, dbCursorType type);
    virtual ~dbCursorBase();
    dbCursorBase(const dbCursorBase&) = delete;
    dbCursorBase& operator=(const dbCursorBase&) = delete;

    // Select matching records (empty text: all), stand on the first; returns the count.
    // A text that does not compile, here or in SQLite, selects nothing (reported on stderr).
    int select(const dbQuery& query);
    int select(const char* queryText) { return select(dbQuery(queryText)); }
    int select();
    // Selects these records in this order; identifiers that name no live record are left
    // out. Returns the count.
    int select(std::span<const oid_t> ids);
    // Only the identifiers of the records the query selects, in its order; the cursor's
    // selection stays as it was. A text that does not compile gives none (reported on stderr).
    std::vector<oid_t> selectIdentifiers(const dbQuery& query);
    // Select exactly the record with this identifier (dbException when there is none).
    void at(oid_t id);
    oid_t currentId() const;
    // The version of the current record as it was read (see dbRowVersion).
    dbRowVersion currentVersion() const;
    bool next();
    bool prev();
    bool isEmpty() const;
    int getNumberOfRecords() const;
    // Writes the record copy back. On a shared server the stored row must still be the
    // version this cursor read: otherwise dbException(dbUpdateConflict) and nothing is written.
    void update();
    void remove();
    // Removes the records with these identifiers (those already gone are passed over), without
    // selecting them; a cursor for update only. The cursor then stands on no record.
    void removeIds(std::span<const oid_t> ids);
    void reset();

protected:
    void* currentRecord() const; // nullptr when standing on no record
    void* recordOrThrow() const; // dbException when standing on no record
    void* editableRecord();

private:
    struct State;
    std::unique_ptr<State> state_;
};

template <class T> class dbCursor : public dbCursorBase {
public:
    explicit dbCursor(dbCursorType type = dbCursorViewOnly) : dbCursorBase(dbDescriptorOf<T>(), type) {}
    T* get() const { return static_cast<T*>(currentRecord()); }
    T* operator->() const { return static_cast<T*>(recordOrThrow()); }
    T& operator*() const { return *static_cast<T*>(recordOrThrow()); }
};
