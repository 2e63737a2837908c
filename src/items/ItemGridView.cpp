/*
 * Turns mouse and keyboard input on the item table into changes of ItemGridModel's selection flags
 * and current row, and follows the model back. A currentRowChanged signal moves Qt's current index
 * and scrolls to it, and a model reset puts the range anchor on the current row. Model row r is
 * grid row r + 1 here too. anchorRow_ is the fixed end of Shift and drag ranges: plain and Ctrl
 * clicks and unshifted keys move it, and Shift moves keep it.
 */
#include "items/ItemGridView.h"

#include "items/ItemGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

ItemGridView::ItemGridView(QWidget* parent) : QTableView(parent)
{
    // Selection is drawn from the model's flags; Qt's own selection stays unused.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(21);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    QFont cellFont(QStringLiteral("Tahoma"));
    cellFont.setPixelSize(11);
    setFont(cellFont);
}

void ItemGridView::setItemModel(ItemGridModel* model)
{
    model_ = model;
    setModel(model);
    connect(model, &ItemGridModel::currentRowChanged, this, &ItemGridView::showCurrentRow);
    // After load or reload the anchor starts from the new current row, not from a row number of
    // the previous list.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { anchorRow_ = model_->currentRow(); });
}

QPoint ItemGridView::cellAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return {-1, -1};
    // Model rows are one less than grid rows, so the first item comes back as row 1; a point
    // outside every cell gives -1 for both.
    return {index.column(), index.row() + 1};
}

void ItemGridView::showCurrentRow(int row)
{
    // Row 0 means nothing is current, so Qt's current index is cleared too.
    if (row < 1) {
        setCurrentIndex({});
        return;
    }
    // Keeps the column the user was in, else column 1, so row moves do not jump columns.
    const int col = currentIndex().isValid() ? currentIndex().column() : 1;
    const QModelIndex index = model()->index(row - 1, col);
    // NoUpdate moves only the current index; the selection lives in the model's flags.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
}

void ItemGridView::mousePressEvent(QMouseEvent* event)
{
    if (!model_ || event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Left presses skip the base class, so focus is taken here.
    setFocus(Qt::MouseFocusReason);
    const int row = cellAt(event->position().toPoint()).y();
    if (row < 1)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier) {
        // With no anchor the clicked row anchors itself; Ctrl+Shift adds the range to the other
        // flags. E.g. anchor 5, click on 2: rows 2..5 selected and row 2 current.
        model_->selectRange(anchorRow_ > 0 ? anchorRow_ : row, row, mods & Qt::ControlModifier);
        model_->setCurrentRow(std::min(anchorRow_ > 0 ? anchorRow_ : row, row));
    } else if (mods & Qt::ControlModifier) {
        model_->setRowSelected(row, !model_->rowSelected(row));
        anchorRow_ = row;
        model_->setCurrentRow(row);
    } else {
        model_->selectOnly(row);
        anchorRow_ = row;
        model_->setCurrentRow(row);
        // Only a plain press starts a drag, so moving with Ctrl or Shift held extends nothing.
        dragging_ = true;
    }
}

void ItemGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !model_ || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    const int row = cellAt(event->position().toPoint()).y();
    if (row < 1 || anchorRow_ < 1)
        return;
    // Each move selects anchor..row alone, so dragging back shrinks the range.
    model_->selectRange(anchorRow_, row, false);
    model_->setCurrentRow(std::min(anchorRow_, row));
}

void ItemGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the base call, so releasing any button ends a drag.
    dragging_ = false;
    QTableView::mouseReleaseEvent(event);
    emit gridMouseUp();
}

void ItemGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit gridDblClick(event->position().toPoint());
}

void ItemGridView::keyPressEvent(QKeyEvent* event)
{
    if (!model_ || model_->rows() < 2) {
        QTableView::keyPressEvent(event);
        return;
    }
    const int last = model_->rows() - 1;
    // A page is the rows that fit less one; e.g. a 420-pixel viewport of 21-pixel rows gives 19.
    // The max calls keep it at least 1 and avoid dividing by zero.
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)) - 1);
    // With no current row, moves count from row 1.
    const int from = model_->currentRow() > 0 ? model_->currentRow() : 1;
    int to;
    switch (event->key()) {
    case Qt::Key_Up: to = from - 1; break;
    case Qt::Key_Down: to = from + 1; break;
    case Qt::Key_PageUp: to = from - page; break;
    case Qt::Key_PageDown: to = from + page; break;
    case Qt::Key_Home: to = 1; break;
    case Qt::Key_End: to = last; break;
    default: QTableView::keyPressEvent(event); return;
    }
    // E.g. PageUp from row 5 with a page of 19 gives -14, clamped to row 1.
    to = std::clamp(to, 1, last);
    if (event->modifiers() & Qt::ShiftModifier) {
        // A Shift move with no anchor anchors at the row it leaves.
        if (anchorRow_ < 1)
            anchorRow_ = from;
        model_->selectRange(anchorRow_, to, false);
    } else {
        model_->selectOnly(to);
        anchorRow_ = to;
    }
    model_->setCurrentRow(to);
    event->accept();
}
