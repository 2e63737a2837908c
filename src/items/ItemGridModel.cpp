/*
 * Presents a list of item identifiers as a Qt table and loads item contents lazily in windows of
 * kWindowRows rows. Row 0 in its own numbering is the heading row, so item row r is ids_[r-1] and
 * Qt row r-1. selected_ holds one flag per row with index 0 unused, and selectedCount_ counts its
 * ones. fetched keeps the most recently used windows first and drops the oldest beyond
 * kWindowsKept. load and reload rebuild inside a model reset: load selects the first item, while
 * reload keeps the selection and current row by identifier.
 */
#include "items/ItemGridModel.h"

#include "items/ItemList.h"
#include "platform/CodePage.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <charconv>
#include <exception>
#include <unordered_map>

namespace {

const char* const headings[ItemGridModel::colCount] = {"ID",     "條碼",   "字串一", "字串二",  "字串三",
                                                       "字串四", "字串五", "字串六", "列印數量"};

std::string decimal(long long value)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// The text of a column of an item row.
std::string columnText(const Item& item, int col)
{
    if (item.id == 0)
        return {};
    switch (col) {
    case 0: return decimal(item.id);
    case 1: return item.barcode;
    case 8: return decimal(item.count);
    // Columns 2 to 7 map to strings[0] to strings[5], so column 4 is strings[2].
    default: return item.strings[static_cast<std::size_t>(col - 2)];
    }
}

} // namespace

ItemGridModel::ItemGridModel(QObject* parent) : QAbstractTableModel(parent)
{
    for (const char* heading : headings)
        headings_.push_back(codepage::msg(heading));
    selected_.assign(1, 0);
}

oid_t ItemGridModel::idAt(int row) const
{
    return row >= 1 && row < rows() ? ids_[static_cast<std::size_t>(row - 1)] : 0;
}

const Item& ItemGridModel::fetched(std::size_t index) const
{
    for (auto w = windows_.begin(); w != windows_.end(); ++w) {
        if (index >= w->first && index < w->first + w->items.size()) {
            // A hit moves to the front, which keeps the list ordered from most to least recently
            // used.
            windows_.splice(windows_.begin(), windows_, w);
            return w->items[index - w->first];
        }
    }
    Window window;
    // Windows start at multiples of kWindowRows. Were it 100, index 250 would load indexes 200 to
    // 299, or fewer at the end of the list.
    window.first = index - index % kWindowRows;
    const std::size_t end = std::min(ids_.size(), window.first + kWindowRows);
    const std::span<const oid_t> ids(ids_.data() + window.first, end - window.first);
    // Rows removed since the list was loaded stay in their places, empty.
    std::vector<Item> found = fetchItems(ids);
    // Results are matched to ids by identifier, not position. An id with no stored item keeps a
    // default Item in its place.
    std::unordered_map<oid_t, std::size_t> at;
    for (std::size_t i = 0; i < found.size(); ++i)
        at.emplace(found[i].id, i);
    window.items.resize(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (auto hit = at.find(ids[i]); hit != at.end())
            window.items[i] = std::move(found[hit->second]);
    windows_.push_front(std::move(window));
    if (windows_.size() > kWindowsKept)
        windows_.pop_back();
    // The returned reference dangles once a later call drops its window, so callers use it at
    // once: cell turns it into text and item copies it.
    return windows_.front().items[index - windows_.front().first];
}

std::string ItemGridModel::cell(int col, int row) const
{
    if (col < 0 || col >= colCount || row < 0 || row >= rows())
        return {};
    if (row == 0)
        return headings_[static_cast<std::size_t>(col)];
    return columnText(fetched(static_cast<std::size_t>(row - 1)), col);
}

Item ItemGridModel::item(int row) const
{
    if (row < 1 || row >= rows())
        return {};
    return fetched(static_cast<std::size_t>(row - 1));
}

bool ItemGridModel::rowSelected(int row) const
{
    // Rows outside 1 to selected_.size()-1, the heading row among them, are never selected.
    return row >= 1 && row < static_cast<int>(selected_.size()) && selected_[static_cast<size_t>(row)] != 0;
}

void ItemGridModel::setRowSelected(int row, bool selected)
{
    // Returning early on no change keeps selectedCount_ equal to the number of set flags.
    if (row < 1 || row >= static_cast<int>(selected_.size()) || rowSelected(row) == selected)
        return;
    selected_[static_cast<size_t>(row)] = selected ? 1 : 0;
    selectedCount_ += selected ? 1 : -1;
    flagsChanged(row, row);
}

void ItemGridModel::selectAll()
{
    if (rows() < 2)
        return;
    std::fill(selected_.begin() + 1, selected_.end(), 1);
    selectedCount_ = rows() - 1;
    flagsChanged(1, rows() - 1);
}

void ItemGridModel::selectOnly(int row) { selectRange(row, row, false); }

void ItemGridModel::selectRange(int from, int to, bool keepOthers)
{
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 1);
    to = std::min(to, rows() - 1);
    // Without keepOthers every flag is cleared first. In a list of at least five items,
    // selectRange(5, 3, false) swaps to 3..5 and leaves exactly rows 3, 4 and 5 selected.
    if (!keepOthers && selectedCount_ > 0) {
        std::fill(selected_.begin(), selected_.end(), 0);
        selectedCount_ = 0;
        flagsChanged(1, rows() - 1);
    }
    for (int row = from; row <= to; ++row)
        setRowSelected(row, true);
}

std::vector<oid_t> ItemGridModel::selectedIds() const
{
    std::vector<oid_t> ids;
    ids.reserve(static_cast<std::size_t>(selectedCount_));
    for (std::size_t row = 1; row < selected_.size(); ++row)
        if (selected_[row])
            ids.push_back(ids_[row - 1]);
    return ids;
}

void ItemGridModel::setCurrentRow(int row)
{
    // Clamped into the rows, so 0, the heading row, stands for no current item.
    row = std::clamp(row, 0, rows() - 1);
    if (row == currentRow_)
        return;
    currentRow_ = row;
    emit currentRowChanged(row);
}

void ItemGridModel::replaceIds(std::vector<oid_t> ids)
{
    ids_ = std::move(ids);
    ids_.shrink_to_fit();
    windows_.clear();
    viewFetchFailed_ = false;
    // One flag more than there are ids, since index 0 belongs to the heading row.
    selected_.assign(ids_.size() + 1, 0);
    selectedCount_ = 0;
    currentRow_ = 0;
}

void ItemGridModel::load(std::vector<oid_t> ids)
{
    beginResetModel();
    replaceIds(std::move(ids));
    if (rows() > 1) {
        selected_[1] = 1;
        selectedCount_ = 1;
        currentRow_ = 1;
    }
    endResetModel();
    emit currentRowChanged(currentRow_);
}

void ItemGridModel::reload(std::vector<oid_t> ids)
{
    // The selection is taken by identifier before the reset and sorted, so each new id costs one
    // binary search. Ids missing from the new list drop out, and a vanished current item leaves
    // currentRow_ at 0.
    std::vector<oid_t> kept = selectedIds();
    std::sort(kept.begin(), kept.end());
    const oid_t current = idAt(currentRow_);
    beginResetModel();
    replaceIds(std::move(ids));
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (std::binary_search(kept.begin(), kept.end(), ids_[i])) {
            selected_[i + 1] = 1;
            ++selectedCount_;
        }
        if (ids_[i] == current && current != 0)
            currentRow_ = static_cast<int>(i) + 1;
    }
    endResetModel();
    emit currentRowChanged(currentRow_);
}

// Qt sees no heading row, so its row count and row numbers are one less than this model's.
int ItemGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows() - 1; }

int ItemGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant ItemGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // After one failure every cell paints empty until replaceIds clears the flag.
        if (viewFetchFailed_)
            return {};
        try {
            return toQString(cell(index.column(), row));
        } catch (const std::exception& e) {
            // Painting is no action to fail: the view stays empty and says why once; the next
            // action tries the database again.
            viewFetchFailed_ = true;
            // data is const, so the signal is emitted through a cast; fetchFailed carries the
            // exception's text.
            emit const_cast<ItemGridModel*>(this)->fetchFailed(toQString(e.what()));
            return {};
        }
    case Qt::BackgroundRole:
        if (rowSelected(row))
            return QApplication::palette().brush(QPalette::Highlight);
        return {};
    case Qt::ForegroundRole:
        if (rowSelected(row))
            return QApplication::palette().brush(QPalette::HighlightedText);
        return {};
    default: return {};
    }
}

QVariant ItemGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal)
        return toQString(cell(section, 0));
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ItemGridModel::flagsChanged(int fromRow, int toRow)
{
    if (fromRow > toRow || toRow < 1)
        return;
    // Only colours change with selection, so the two roles limit what views repaint. Model rows
    // shift down by one to become Qt rows.
    emit dataChanged(index(fromRow - 1, 0), index(toRow - 1, colCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}
