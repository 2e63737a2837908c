#include "items/ItemImport.h"

#include "db/Item.h"
#include "db/Record.h"
#include "items/ItemSheet.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

namespace {

// The database the item table was opened in (`database` in the program).
dbDatabase& itemDatabase()
{
    dbDatabase* db = dbDescriptorOf<Record>().database();
    if (!db)
        throw dbException();
    return *db;
}

} // namespace

int storeItems(const ItemSheet& sheet, const std::function<void(const std::string&)>& badCount)
{
    dbDatabase& db = itemDatabase();
    dbRollbackOnFailure undoOnFailure(db); // all rows or none
    int count = 0;
    sheet.forEachItem([&](const FileItem& row) {
        if (!row.countRead)
            badCount(IntToStr(static_cast<int>(row.row)) + codepage::msg(" 行 H 列必須是數值."));
        insert(recordOf(row.item));
        ++count;
    });
    db.commit();
    return count;
}
