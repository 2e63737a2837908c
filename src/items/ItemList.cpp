/*
 * Reads the Record table for the item list: listedItems runs a query for identifiers only,
 * fetchItems turns identifiers into items, and loadItemList gives a query's identifiers to the
 * grid model.
 */
#include "items/ItemList.h"

#include "db/Record.h"
#include "items/ItemGridModel.h"

namespace {

// Fails with dbException when the item table belongs to no open database.
dbDatabase& itemDatabase()
{
    dbDatabase* db = dbDescriptorOf<Record>().database();
    if (!db)
        throw dbException();
    return *db;
}

} // namespace

std::vector<oid_t> listedItems(const std::string& queryText)
{
    dbDatabase& db = itemDatabase();
    dbRollbackOnFailure undoOnFailure(db);
    dbCursor<Record> cursor(dbCursorViewOnly);
    std::vector<oid_t> ids = cursor.selectIdentifiers(dbQuery(queryText));
    db.commit();
    return ids;
}

std::vector<Item> fetchItems(std::span<const oid_t> ids)
{
    dbDatabase& db = itemDatabase();
    // A transaction already open belongs to the caller and stays open; only a read begun here is
    // ended, rolled back on failure or committed.
    const bool ownRead = !db.inTransaction();
    std::vector<Item> items;
    items.reserve(ids.size());
    try {
        dbCursor<Record> cursor(dbCursorViewOnly);
        if (cursor.select(ids) > 0) {
            do
                items.push_back(itemOf(cursor.currentId(), *cursor));
            while (cursor.next());
        }
    } catch (...) {
        if (ownRead)
            db.rollback();
        throw;
    }
    if (ownRead)
        db.commit();
    return items;
}

void loadItemList(ItemGridModel& grid, const std::string& queryText) { grid.load(listedItems(queryText)); }
