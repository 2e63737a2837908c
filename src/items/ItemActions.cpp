#include "items/ItemActions.h"

#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "items/ItemGridModel.h"
#include "items/TRecordForm.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/Dialogs.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

// Refused saves and vanished items are expected where stations share a server: the user is
// told, the list shows what is stored now and the item stays current where it is listed.
void reloadAfterConflict(QWidget* owner, ItemGridModel& grid, oid_t id, const char* message,
                         const std::function<void()>& refreshList)
{
    database.rollback();
    showMessageBox(codepage::msg(message), owner);
    refreshList();
    for (int row = 1; row < grid.rows(); ++row) {
        if (grid.idAt(row) == id) {
            grid.selectOnly(row);
            grid.setCurrentRow(row);
            break;
        }
    }
}

const char* const kChangedElsewhere = "另一個工作站已經修改了這筆資料, 您的修改沒有儲存. 清單已重新載入, 請再修改一次.";
const char* const kRemovedElsewhere = "另一個工作站已經刪除了這筆資料. 清單已重新載入.";

} // namespace

void insertItem(QWidget* owner, const std::function<void()>& refreshList)
{
    TRecordForm dialog(owner);
    if (dialog.exec() != TRecordForm::mrOk)
        return;
    Record record{};
    dialog.storeRecord(record);
    dbRollbackOnFailure undoOnFailure(database);
    insert(record);
    refreshList();
    database.commit();
}

void updateItem(QWidget* owner, ItemGridModel& grid, const std::function<void()>& refreshList)
{
    const int row = grid.currentRow();
    if (row <= 0) {
        showMessageBox(codepage::msg("沒有選擇資料."), owner);
        return;
    }
    const oid_t id = grid.idAt(row);
    TRecordForm dialog(owner);
    dbRowVersion seen = 0;
    {
        dbCursor<Record> view(dbCursorViewOnly);
        const bool found = view.select(std::span<const oid_t>(&id, 1)) > 0;
        if (!found) {
            reloadAfterConflict(owner, grid, id, kRemovedElsewhere, refreshList);
            return;
        }
        dialog.showRecord(*view);
        seen = view.currentVersion();
    }
    // No transaction stays open while the user types.
    database.commit();
    if (dialog.exec() != TRecordForm::mrOk)
        return;
    dbCursor<Record> cursor(dbCursorForUpdate);
    if (cursor.select(std::span<const oid_t>(&id, 1)) == 0) {
        reloadAfterConflict(owner, grid, id, kRemovedElsewhere, refreshList);
        return;
    }
    // Saved over only what the user saw: the version read when the dialog opened.
    if (cursor.currentVersion() != seen) {
        reloadAfterConflict(owner, grid, id, kChangedElsewhere, refreshList);
        return;
    }
    dialog.storeRecord(*cursor);
    try {
        cursor.update();
    } catch (const dbException& e) {
        if (e.getErrCode() != dbUpdateConflict)
            throw;
        reloadAfterConflict(owner, grid, id, kChangedElsewhere, refreshList);
        return;
    }
    refreshList();
    database.commit();
}

void deleteItems(QWidget* owner, ItemGridModel& grid, const std::function<void()>& refreshList)
{
    if (grid.rows() < 2 || grid.selectedCount() == 0)
        return;
    std::string question;
    if (grid.selectedCount() == 1) {
        int row = 1;
        while (!grid.rowSelected(row))
            ++row;
        question = codepage::msg("刪除條碼 '") + grid.cell(1, row) + codepage::msg("' 資料嗎?");
    } else {
        question = codepage::msg("刪除") + IntToStr(grid.selectedCount()) + codepage::msg("個資料嗎?");
    }
    if (!askYesNo(question, owner))
        return;
    // The selection may be every item of a long list: removed by identifier in one transaction.
    // Items another station removed meanwhile are simply gone.
    dbRollbackOnFailure undoOnFailure(database);
    dbCursor<Record> cursor(dbCursorForUpdate);
    cursor.removeIds(grid.selectedIds());
    database.commit();
    refreshList();
}
