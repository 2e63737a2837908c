/*
 * Runs item import and export on the user's side. An import picks a file, reads it into an
 * ItemSheet under a busy cursor, asks once what to do with barcodes already stored, stores the
 * rows, refreshes the list and reports the count. An export checks the format's item limit and
 * whether to replace an existing file, copies the shown rows into a StringGrid, writes it and
 * offers to open the result. Every message goes through outsideWorld, its text in the active code
 * page.
 */
#include "items/ItemTransfer.h"

#include "items/ItemFileDialogs.h"
#include "items/ItemImport.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/StringGrid.h"
#include "platform/qt/OutsideWorld.h"

#include <QApplication>

#include <filesystem>
#include <optional>

namespace {

constexpr int kSheetColumns = 8; // A-H

// The hourglass for the life of the object.
class BusyCursor {
public:
    // Qt stacks override cursors, so each object pushes one and restores one.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Paths are held in UTF-8; names shown or opened are converted to the active code page.
std::string displayName(const std::string& path) { return codepage::fromUtf8(path); }

// The format a file is written in: what its typed extension names, else the filter's.
ItemFileFormat exportFormat(const ChosenFile& file)
{
    // A typed extension wins only when its format can be exported; otherwise the filter's format
    // is used.
    std::optional<ItemFileFormat> named = formatOfName(file.path);
    return named && itemFileType(*named).exported ? *named : file.format;
}

// Asked once when some of the file's barcodes are stored already; nothing when the
// user cancels.
std::optional<ListedItems> askListedItems(int listed, QWidget* owner)
{
    // No barcode of the file is stored yet: nothing to ask, every row is added.
    if (listed == 0)
        return ListedItems::Add;
    const std::size_t choice = outsideWorld().askChoice(
        IntToStr(listed) + codepage::msg(" 個條碼已存在:"),
        {codepage::msg("更新這些項目"), codepage::msg("全部新增"), codepage::msg("取消")}, owner);
    if (choice == 0)
        return ListedItems::Update;
    if (choice == 1)
        return ListedItems::Add;
    // Cancel, or any other answer index, imports nothing.
    return std::nullopt;
}

} // namespace

void fillExportGrid(const ShownList& shown, StringGrid& eGrid)
{
    eGrid.setRowCount(0);
    eGrid.setColCount(kSheetColumns + 1);
    eGrid.setRowCount(static_cast<int>(shown.rows));
    for (std::size_t r = 0; r < shown.rows; ++r) {
        std::vector<std::string> texts = shown.row(r);
        for (std::size_t c = 0; c < texts.size() && c < kSheetColumns; ++c)
            eGrid.setCell(static_cast<int>(c) + 1, static_cast<int>(r), std::move(texts[c]));
    }
}

void runImport(QWidget* owner, const std::function<void()>& refreshList)
{
    const ChosenFile file = chooseImportFile(owner);
    const std::string& path = file.path;
    if (path.empty())
        return;
    std::optional<ItemSheet> sheet;
    int listedBarcodes = 0;
    try {
        BusyCursor busy;
        // Only XlsFileError is shown here; a database error from the barcode count reaches the
        // caller.
        sheet.emplace(readItemFile(path, file.format));
        listedBarcodes = listedBarcodeCount(*sheet);
    } catch (const XlsFileError& e) {
        outsideWorld().showMessage(e.what(), owner);
        return;
    }
    const std::optional<ListedItems> listed = askListedItems(listedBarcodes, owner);
    if (!listed)
        return;
    int stored = 0;
    {
        BusyCursor busy;
        stored = storeItems(*sheet, *listed, [&](const std::string& text) {
            // The hourglass is lifted while the message waits and put back afterwards, once for
            // each reported row.
            QApplication::restoreOverrideCursor(); // a message waits for the user
            outsideWorld().showMessage(text, owner);
            QApplication::setOverrideCursor(Qt::WaitCursor);
        });
        // Refreshed still under the hourglass, after storeItems has committed.
        if (refreshList)
            refreshList();
    }
    outsideWorld().showMessage(
        IntToStr(stored) + codepage::msg("資料已成功由") + displayName(path) + codepage::msg("輸入."), owner);
}

void runExport(QWidget* owner, const ShownList& shown)
{
    // shown.rows counts the heading row, so e.g. 101 rows are 100 items; an empty list gives 0.
    const int items = shown.rows == 0 ? 0 : static_cast<int>(shown.rows) - 1;
    const ChosenFile file = chooseExportFile(owner);
    const std::string& path = file.path;
    if (path.empty())
        return;
    const ItemFileType& type = itemFileType(exportFormat(file));
    // Refused before anything is replaced or written: cutting the list would lose items.
    if (type.maxItems > 0 && items > type.maxItems) {
        outsideWorld().showMessage(codepage::msg("清單有 ") + IntToStr(items) + codepage::msg(" 筆資料, 超過 ") +
                                       codepage::msg(type.description) + codepage::msg("一個工作表可容納的 ") +
                                       IntToStr(type.maxItems) +
                                       codepage::msg(" 筆. 請先用搜尋條件縮小清單, 或改存為可容納更多資料的格式."),
                                   owner);
        return;
    }
    std::error_code ec;
    // An error while checking counts as no file, so nothing is asked.
    if (std::filesystem::exists(path, ec) && !outsideWorld().askYesNo(codepage::msg("檔案存在, 取代它嗎?"), owner))
        return;
    // The failure is shown after the busy cursor is gone, not under the hourglass.
    std::string failure;
    {
        BusyCursor busy;
        StringGrid eGrid(0, 0);
        fillExportGrid(shown, eGrid);
        try {
            // The old file is replaced only by a complete new one.
            writeItemFile(path, eGrid, type.format);
        } catch (const XlsFileError& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        outsideWorld().showMessage(failure, owner);
        return;
    }
    // The file is opened by its name in the active code page, as shown in the message.
    if (outsideWorld().askYesNo(IntToStr(items) + codepage::msg("資料已成功輸出到") + displayName(path) +
                                    codepage::msg(", 開啟嗎?"),
                                owner))
        outsideWorld().openDocument(displayName(path));
}
