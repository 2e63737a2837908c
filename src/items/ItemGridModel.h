#pragma once
// The item list's contents, addressed like a string grid: row 0 is the heading row, rows
// 1..n the items, columns 0 (identifier) .. 8 (print count). It holds the listed items'
// identifiers and one selection flag per row, never the list's texts: the rows the view or a
// command reads are fetched from the database a window of rows at a time, and the last few
// windows are kept. A list of a million items costs a few megabytes. The view shows rows
// 1..n under a header.
#include "db/Item.h"

#include <QAbstractTableModel>

#include <cstddef>
#include <list>
#include <span>
#include <string>
#include <vector>

class ItemGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int colCount = 9;
    static constexpr std::size_t kWindowRows = 256; // rows fetched at a time
    static constexpr std::size_t kWindowsKept = 8;

    explicit ItemGridModel(QObject* parent = nullptr);

    // Grid rows including the heading row (1 when no item is listed).
    int rows() const { return static_cast<int>(ids_.size()) + 1; }
    // A cell's text: the headings in row 0, an item's field in rows 1..n ("" elsewhere, and
    // for an item removed since the list was loaded). Raises the database's errors.
    std::string cell(int col, int row) const;
    // The item of an item row; id 0 when it was removed since the list was loaded.
    Item item(int row) const;
    // The identifier of an item row, 0 elsewhere.
    oid_t idAt(int row) const;

    // Selection flags of item rows (row 0 and rows outside the list read as unselected).
    bool rowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    int selectedCount() const { return selectedCount_; }
    void selectAll();
    // Only this row selected (0 clears every flag).
    void selectOnly(int row);
    // Rows from..to (either order) selected; keepOthers leaves the other flags as they are.
    void selectRange(int from, int to, bool keepOthers);
    // The identifiers of the selected rows, in list order.
    std::vector<oid_t> selectedIds() const;

    // The top row of the current selection: what change works on; 0 = none.
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);

    // The listed items, in list order. load selects row 1 alone and makes it current;
    // reload keeps the selection and the current item where they are still listed. Both
    // forget every fetched row.
    void load(std::vector<oid_t> ids);
    void reload(std::vector<oid_t> ids);

    // QAbstractTableModel: model row r is grid row r + 1. A row that cannot be fetched shows
    // empty, and nothing more is fetched for the view until the list is loaded again.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void currentRowChanged(int row);
    // The view's rows could not be fetched: why (active code page).
    void fetchFailed(const QString& reason);

private:
    struct Window {
        std::size_t first = 0; // list index of its first row
        std::vector<Item> items;
    };
    // The fetched item at a list index (0-based); raises the database's errors.
    const Item& fetched(std::size_t index) const;
    void flagsChanged(int fromRow, int toRow);
    void replaceIds(std::vector<oid_t> ids);

    std::vector<std::string> headings_;
    std::vector<oid_t> ids_;     // list order
    std::vector<char> selected_; // one per grid row
    int selectedCount_ = 0;
    int currentRow_ = 0;
    mutable std::list<Window> windows_; // the most recently used first
    mutable bool viewFetchFailed_ = false;
};
