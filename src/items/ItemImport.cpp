#include "items/ItemImport.h"

#include "db/Item.h"
#include "db/Record.h"
#include "items/ItemSheet.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

using StoredIds = std::unordered_multimap<std::string, oid_t>; // by barcode

// The database the item table was opened in (`database` in the program).
dbDatabase& itemDatabase()
{
    dbDatabase* db = dbDescriptorOf<Record>().database();
    if (!db)
        throw dbException();
    return *db;
}

// Every stored item's id by its barcode; texts compare as bytes, as the table's do.
StoredIds storedIds()
{
    StoredIds ids;
    dbCursor<Record> cursor;
    if (cursor.select("") > 0) {
        ids.reserve(static_cast<std::size_t>(cursor.getNumberOfRecords()));
        do
            ids.emplace(cursor->barcode, cursor.currentId());
        while (cursor.next());
    }
    return ids;
}

// Whether the row's count is one the 16-bit field can store: 70000 would come back as
// 4464 labels.
bool countFits(const FileItem& row)
{
    return row.countRead && row.item.count >= std::numeric_limits<std::int16_t>::min() &&
           row.item.count <= std::numeric_limits<std::int16_t>::max();
}

} // namespace

int listedBarcodeCount(const ItemSheet& sheet)
{
    if (sheet.itemCount() == 0)
        return 0;
    const StoredIds stored = storedIds();
    itemDatabase().commit(); // a question may come next: hold no lock while it waits
    if (stored.empty())
        return 0;
    std::unordered_set<std::string> listed;
    sheet.forEachItem([&](const FileItem& row) {
        if (stored.contains(row.item.barcode))
            listed.insert(row.item.barcode);
    });
    return static_cast<int>(listed.size());
}

int storeItems(const ItemSheet& sheet, ListedItems listed, const std::function<void(const std::string&)>& badCount)
{
    dbDatabase& db = itemDatabase();
    dbRollbackOnFailure undoOnFailure(db); // all rows or none
    const StoredIds stored = listed == ListedItems::Update ? storedIds() : StoredIds();
    dbCursor<Record> cursor(dbCursorForUpdate);
    int count = 0;
    sheet.forEachItem([&](const FileItem& row) {
        const bool counted = countFits(row);
        if (!counted)
            badCount(IntToStr(static_cast<int>(row.row)) + codepage::msg(" 行 H 列必須是數值."));
        const auto [first, last] = stored.equal_range(row.item.barcode);
        if (first == last) {
            Record record = recordOf(row.item);
            if (!counted)
                record.count = 1;
            insert(record);
        } else {
            const Record fromFile = recordOf(row.item);
            for (auto at = first; at != last; ++at) {
                cursor.at(at->second);
                Record& record = *cursor;
                record.string1 = fromFile.string1;
                record.string2 = fromFile.string2;
                record.string3 = fromFile.string3;
                record.string4 = fromFile.string4;
                record.string5 = fromFile.string5;
                record.string6 = fromFile.string6;
                if (counted)
                    record.count = fromFile.count;
                cursor.update();
            }
        }
        ++count;
    });
    db.commit();
    return count;
}
