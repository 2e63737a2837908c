#include "db/dbEngine.h"

#include "db/dbEngineImpl.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Holds the texts of a selection. Blocks never move, so handed-out pointers stay valid
// until the selection is replaced.
class TextArena {
public:
    const char* add(const void* bytes, std::size_t n)
    {
        if (n + 1 > room_) {
            std::size_t size = n + 1 > kBlock / 4 ? n + 1 : kBlock;
            blocks_.push_back(std::make_unique<char[]>(size));
            fill_ = blocks_.back().get();
            room_ = size;
        }
        char* at = fill_;
        if (n)
            std::memcpy(at, bytes, n);
        at[n] = '\0';
        fill_ += n + 1;
        room_ -= n + 1;
        return at;
    }
    void clear()
    {
        blocks_.clear();
        fill_ = nullptr;
        room_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* fill_ = nullptr;
    std::size_t room_ = 0;
};

// One stored value of a selected record.
struct Cell {
    union {
        const char* bytes; // texts and byte arrays, in the arena
        std::int64_t i;
        double d;
    };
    std::uint32_t length;
};

} // namespace

struct dbCursorBase::State {
    State(dbTableDescriptor& t, dbCursorType ty) : table(t), type(ty), record(t.ops().create()) {}
    ~State() { table.ops().destroy(record); }

    dbTableDescriptor& table;
    dbCursorType type;
    void* record; // the cursor's record copy
    // The selection, read completely at select time: one statement walk, and later
    // changes through any cursor cannot disturb a walk in progress.
    std::vector<oid_t> ids;
    std::vector<dbRowVersion> versions;
    std::vector<Cell> cells; // ids.size() x fields
    TextArena arena;
    long pos = -1; // -1: standing on no record

    std::size_t fieldCount() const { return table.fields().size(); }

    void clear()
    {
        ids.clear();
        versions.clear();
        cells.clear();
        arena.clear();
        pos = -1;
    }

    dbStore& begin()
    {
        dbStore& store = dbOpenStoreOf(table);
        if (type == dbCursorForUpdate)
            store.beginWrite();
        else
            store.beginRead();
        return store;
    }

    // Appends the rows a store hands over.
    dbRowVisitor collector()
    {
        return [this](const dbStoredRow& row) {
            ids.push_back(row.id());
            versions.push_back(row.version());
            const auto& fields = table.fields();
            for (std::size_t k = 0; k < fields.size(); ++k) {
                Cell c{};
                switch (fields[k].type()) {
                case dbFieldDescriptor::tpString:
                case dbFieldDescriptor::tpArrayOfByte: {
                    const std::string_view b = row.bytes(k);
                    c.length = static_cast<std::uint32_t>(b.size());
                    c.bytes = arena.add(b.data(), b.size());
                    break;
                }
                case dbFieldDescriptor::tpReal8: c.d = row.real(k); break;
                default: c.i = row.integer(k); break;
                }
                cells.push_back(c);
            }
        };
    }

    // Puts the collected rows in the order of `wanted`, leaving out what is not there.
    void arrange(std::span<const oid_t> wanted)
    {
        std::unordered_map<oid_t, std::size_t> at;
        at.reserve(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i)
            at.emplace(ids[i], i);
        const std::size_t n = fieldCount();
        std::vector<oid_t> orderedIds;
        std::vector<dbRowVersion> orderedVersions;
        std::vector<Cell> orderedCells;
        for (oid_t id : wanted) {
            auto found = at.find(id);
            if (found == at.end())
                continue;
            orderedIds.push_back(id);
            orderedVersions.push_back(versions[found->second]);
            const auto from = cells.begin() + static_cast<long>(found->second * n);
            orderedCells.insert(orderedCells.end(), from, from + static_cast<long>(n));
        }
        ids = std::move(orderedIds);
        versions = std::move(orderedVersions);
        cells = std::move(orderedCells);
    }

    void fetch()
    {
        if (pos < 0)
            return;
        const Cell* row = cells.data() + static_cast<std::size_t>(pos) * fieldCount();
        const auto& fields = table.fields();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const dbFieldDescriptor& f = fields[k];
            const Cell& c = row[k];
            switch (f.type()) {
            case dbFieldDescriptor::tpString: dbMember<const char*>(record, f) = c.bytes; break;
            case dbFieldDescriptor::tpInt1: dbMember<std::int8_t>(record, f) = static_cast<std::int8_t>(c.i); break;
            case dbFieldDescriptor::tpInt2: dbMember<std::int16_t>(record, f) = static_cast<std::int16_t>(c.i); break;
            case dbFieldDescriptor::tpInt4: dbMember<std::int32_t>(record, f) = static_cast<std::int32_t>(c.i); break;
            case dbFieldDescriptor::tpReal8: dbMember<double>(record, f) = c.d; break;
            case dbFieldDescriptor::tpBool: dbMember<bool>(record, f) = c.i != 0; break;
            case dbFieldDescriptor::tpArrayOfByte: {
                auto* b = reinterpret_cast<const unsigned char*>(c.bytes);
                dbMember<dbByteArray>(record, f).assign(b, b + c.length);
                break;
            }
            }
        }
    }

    // After an update the selection shows what was written.
    void storeCurrent()
    {
        Cell* row = cells.data() + static_cast<std::size_t>(pos) * fieldCount();
        const auto& fields = table.fields();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const dbFieldDescriptor& f = fields[k];
            Cell& c = row[k];
            switch (f.type()) {
            case dbFieldDescriptor::tpString: {
                const char* s = dbMember<const char*>(record, f);
                if (!s)
                    s = "";
                c.length = static_cast<std::uint32_t>(std::strlen(s));
                c.bytes = arena.add(s, c.length);
                break;
            }
            case dbFieldDescriptor::tpInt1: c.i = dbMember<std::int8_t>(record, f); break;
            case dbFieldDescriptor::tpInt2: c.i = dbMember<std::int16_t>(record, f); break;
            case dbFieldDescriptor::tpInt4: c.i = dbMember<std::int32_t>(record, f); break;
            case dbFieldDescriptor::tpReal8: c.d = dbMember<double>(record, f); break;
            case dbFieldDescriptor::tpBool: c.i = dbMember<bool>(record, f) ? 1 : 0; break;
            case dbFieldDescriptor::tpArrayOfByte: {
                const dbByteArray& a = dbMember<dbByteArray>(record, f);
                c.length = static_cast<std::uint32_t>(a.size());
                c.bytes = arena.add(a.data(), a.size());
                break;
            }
            }
        }
        fetch();
    }

    void stand(long at)
    {
        pos = ids.empty() ? -1 : at;
        fetch();
    }
};

dbCursorBase::dbCursorBase(dbTableDescriptor& table, dbCursorType type) : state_(std::make_unique<State>(table, type))
{
}

dbCursorBase::~dbCursorBase() = default;

namespace {

// Not an error of the action: the selection is empty. Long texts are cut in the report.
void reportQueryError(const std::string& text, const std::string& reason)
{
    std::fprintf(stderr, "%s \"%.*s%s\" (%s)\n", codepage::msg("無法查詢").c_str(),
                 static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.c_str(),
                 text.size() > 200 ? "..." : "", reason.c_str());
}

} // namespace

int dbCursorBase::select(const dbQuery& query)
{
    State& s = *state_;
    dbStore& store = s.begin();
    s.clear();
    std::string reason;
    if (!store.select(s.table, query.text(), s.collector(), reason)) {
        s.clear();
        reportQueryError(query.text(), reason);
        return 0;
    }
    s.stand(0);
    return static_cast<int>(s.ids.size());
}

int dbCursorBase::select() { return select(dbQuery()); }

int dbCursorBase::select(std::span<const oid_t> ids)
{
    State& s = *state_;
    dbStore& store = s.begin();
    s.clear();
    store.selectByIds(s.table, ids, s.collector());
    s.arrange(ids);
    s.stand(0);
    return static_cast<int>(s.ids.size());
}

std::vector<oid_t> dbCursorBase::selectIdentifiers(const dbQuery& query)
{
    State& s = *state_;
    dbStore& store = s.begin();
    std::vector<oid_t> ids;
    std::string reason;
    if (!store.selectIds(s.table, query.text(), ids, reason)) {
        reportQueryError(query.text(), reason);
        return {};
    }
    return ids;
}

void dbCursorBase::at(oid_t id)
{
    if (id == 0)
        throw dbException();
    if (select(std::span<const oid_t>(&id, 1)) == 0)
        throw dbException(); // not a live record of this table
}

oid_t dbCursorBase::currentId() const
{
    return state_->pos < 0 ? 0 : state_->ids[static_cast<std::size_t>(state_->pos)];
}

dbRowVersion dbCursorBase::currentVersion() const
{
    return state_->pos < 0 ? 0 : state_->versions[static_cast<std::size_t>(state_->pos)];
}

bool dbCursorBase::next()
{
    State& s = *state_;
    if (s.pos < 0 || s.pos + 1 >= static_cast<long>(s.ids.size()))
        return false;
    s.stand(s.pos + 1);
    return true;
}

bool dbCursorBase::prev()
{
    State& s = *state_;
    if (s.pos <= 0)
        return false;
    s.stand(s.pos - 1);
    return true;
}

bool dbCursorBase::isEmpty() const { return state_->ids.empty(); }

int dbCursorBase::getNumberOfRecords() const { return static_cast<int>(state_->ids.size()); }

void dbCursorBase::reset() { state_->clear(); }

void* dbCursorBase::currentRecord() const { return state_->pos < 0 ? nullptr : state_->record; }

void* dbCursorBase::recordOrThrow() const
{
    if (state_->pos < 0)
        throw dbException();
    return state_->record;
}

void* dbCursorBase::editableRecord()
{
    if (state_->type != dbCursorForUpdate)
        throw dbException();
    return recordOrThrow();
}

void dbCursorBase::update()
{
    State& s = *state_;
    editableRecord();
    dbStore& store = s.begin();
    const auto at = static_cast<std::size_t>(s.pos);
    s.versions[at] = store.update(s.table, s.ids[at], s.versions[at], s.record);
    s.storeCurrent();
}

void dbCursorBase::remove()
{
    State& s = *state_;
    editableRecord();
    dbStore& store = s.begin();
    store.remove(s.table, currentId());
    // Stand on the record that followed, else on the one before, else on none.
    std::size_t n = s.fieldCount(), at = static_cast<std::size_t>(s.pos);
    s.ids.erase(s.ids.begin() + static_cast<long>(at));
    s.versions.erase(s.versions.begin() + static_cast<long>(at));
    s.cells.erase(s.cells.begin() + static_cast<long>(at * n), s.cells.begin() + static_cast<long>((at + 1) * n));
    if (s.ids.empty())
        s.pos = -1;
    else
        s.stand(at < s.ids.size() ? static_cast<long>(at) : static_cast<long>(s.ids.size()) - 1);
}

void dbCursorBase::removeIds(std::span<const oid_t> ids)
{
    State& s = *state_;
    if (s.type != dbCursorForUpdate)
        throw dbException();
    dbStore& store = s.begin();
    s.clear();
    store.removeIds(s.table, ids);
}
