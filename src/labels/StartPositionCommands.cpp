// The label window's start position on a half-used sheet: "起始位置" marks the cells before
// it used, and a click on a cell of the preview marks it used or free again. The first sheet
// of the next run leaves those cells empty; the preview shows them hatched.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QSignalBlocker>

#include <cmath>
#include <optional>

#include "platform/Convert.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/QtText.h"

namespace {

// The cell grid as the boxes give it now; none while a box holds no number.
struct CellGrid {
    double left, top, cellWidth, cellHeight;
    int rows, cols;
};

std::optional<CellGrid> cellGridOf(const Ui::TBarcode5Form& ui)
{
    try {
        const auto number = [](const QLineEdit* box) { return StrToFloat(fromQString(box->text())); };
        CellGrid g{number(ui.left),
                   number(ui.top),
                   number(ui.cellWidth),
                   number(ui.cellHeight),
                   StrToInt(fromQString(ui.row->text())),
                   StrToInt(fromQString(ui.col->text()))};
        if (g.rows < 1 || g.cols < 1 || g.rows > 10000 / g.cols || !(g.cellWidth > 0) || !(g.cellHeight > 0))
            return std::nullopt;
        return g;
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

void TBarcode5Form::connectStartPosition()
{
    connect(ui->startPosition, &QSpinBox::valueChanged, this, [this] { startPositionChange(); });
    connect(ui->GmPreview1, &TGmPreview::pageClicked, this, [this](int page, QPointF mm) {
        if (page == 0)
            previewCellClick(mm);
    });
}

void TBarcode5Form::setUsedCells(const UsedCells& used)
{
    usedCells_ = used;
    markUsedCells();
}

void TBarcode5Form::startPositionChange()
{
    usedCells_ = UsedCells::before(ui->startPosition->value());
    refreshClick();
}

void TBarcode5Form::previewCellClick(const QPointF& mm)
{
    const std::optional<CellGrid> g = cellGridOf(*ui);
    if (!g)
        return;
    const int i = static_cast<int>(std::floor((mm.y() - g->top) / g->cellHeight));
    const int j = static_cast<int>(std::floor((mm.x() - g->left) / g->cellWidth));
    if (i < 0 || i >= g->rows || j < 0 || j >= g->cols)
        return;
    UsedCells used = usedCells_;
    used.toggle(i * g->cols + j);
    // A sheet with no free cell left would print nothing.
    if (used.countWithin(g->rows * g->cols) == g->rows * g->cols)
        return;
    usedCells_ = used;
    refreshClick();
}

// The hatching over the used cells, and the start position the first free cell gives.
void TBarcode5Form::markUsedCells()
{
    std::vector<QRectF> areas;
    const std::optional<CellGrid> g = cellGridOf(*ui);
    const QSignalBlocker quiet(ui->startPosition);
    if (g) {
        const int cells = g->rows * g->cols;
        ui->startPosition->setMaximum(cells);
        for (int cell = 0; cell < cells; ++cell)
            if (usedCells_.contains(cell))
                areas.emplace_back(g->left + (cell % g->cols) * g->cellWidth, g->top + (cell / g->cols) * g->cellHeight,
                                   g->cellWidth, g->cellHeight);
    }
    ui->startPosition->setValue(usedCells_.startPosition());
    ui->GmPreview1->SetMarkedAreas(std::move(areas));
}
