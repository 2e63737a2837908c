#include "labels/StartPosition.h"

#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/Convert.h"

UsedCells UsedCells::before(int startPosition)
{
    UsedCells used;
    for (int cell = 0; cell < startPosition - 1; ++cell)
        used.cells_.insert(cell);
    return used;
}

void UsedCells::toggle(int cell)
{
    if (!cells_.erase(cell))
        cells_.insert(cell);
}

int UsedCells::countWithin(int cellsPerSheet) const
{
    int n = 0;
    for (int cell : cells_)
        n += cell < cellsPerSheet ? 1 : 0;
    return n;
}

int UsedCells::startPosition() const
{
    int cell = 0;
    while (contains(cell))
        ++cell;
    return cell + 1;
}

int startPositionOf(const std::string& text, int cellsPerSheet)
{
    int start = 0;
    try {
        start = StrToInt(text);
    } catch (const EConvertError&) {
        start = 0;
    }
    if (start < 1 || start > cellsPerSheet)
        throw std::invalid_argument(
            codepage::fromUtf8("起始位置必須是 1 到 " + std::to_string(cellsPerSheet) + " 之間的整數 (每頁的標籤數)."));
    return start;
}
