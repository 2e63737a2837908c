// The label window's start position on a half-used sheet: "起始位置" marks the cells before
// it used, and a click on a cell of the preview marks it used or free again. The first sheet
// of the next run leaves those cells empty; the preview shows them hatched.
#include "labels/TBarcode5Form.h"
#include "ui_Barcode5Form.h"

#include <QSignalBlocker>

#include <optional>

#include "labels/LabelLists.h"
#include "platform/Convert.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/QtText.h"

namespace {

// The cell grid as the boxes give it now; none while a box holds no number or the grid is
// not one a sheet can have.
std::optional<CellGrid> cellGridOf(const Ui::TBarcode5Form& ui)
{
    try {
        const auto number = [](const QLineEdit* box) { return StrToFloat(fromQString(box->text())); };
        // Cells a pitch apart: a click in the gap after a label counts for that label.
        const auto pitch = [&](const QLineEdit* pitchBox, const QLineEdit* cellBox) {
            const double p = number(pitchBox);
            return p > 0 ? p : number(cellBox);
        };
        CellGrid g{number(ui.left),
                   number(ui.top),
                   pitch(ui.hPitch, ui.cellWidth),
                   pitch(ui.vPitch, ui.cellHeight),
                   ui.pageSize->currentIndex() == kRollPaper ? 1 : StrToInt(fromQString(ui.row->text())),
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
    const std::optional<int> cell = cellAt(*g, mm.x(), mm.y());
    if (cell && usedCells_.toggleLeavingOneFree(*cell, g->cells()))
        refreshClick();
}

// The hatching over the used cells, and the start position the first free cell gives.
void TBarcode5Form::markUsedCells()
{
    std::vector<QRectF> areas;
    const std::optional<CellGrid> g = cellGridOf(*ui);
    const QSignalBlocker quiet(ui->startPosition);
    if (g) {
        ui->startPosition->setMaximum(g->cells());
        for (const CellArea& a : usedAreas(usedCells_, *g))
            areas.emplace_back(a.x, a.y, a.width, a.height);
    }
    ui->startPosition->setValue(usedCells_.startPosition());
    ui->GmPreview1->SetMarkedAreas(std::move(areas));
}
