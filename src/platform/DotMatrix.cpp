/*
 * Lays a two-dimensional symbol's modules on whole dots, with every row, column and edge a plain
 * multiple of n from the corner. Each stored run becomes one rectangle. A grid of dark flags
 * filled from the same runs then gives, column by column, every vertical stretch of two or more
 * dark modules as another rectangle overlapping them.
 */
#include "platform/DotMatrix.h"

TDotMatrix snapToDots(const TGmMatrix& matrix, double dpi)
{
    TDotMatrix out;
    const int n = dotsPerModule(matrix.module, dpi);
    out.dotsPerModule = n;
    const int x0 = mmToDots(matrix.left, dpi);
    const int y0 = mmToDots(matrix.top, dpi);
    // The box is exactly columns x n by rows x n dots, because nothing is rounded per module.
    out.box = {x0, y0, x0 + matrix.columns * n, y0 + matrix.rows * n};
    auto onDots = [&](int row, int col, int width, int height) {
        return TDotRect{x0 + col * n, y0 + row * n, x0 + (col + width) * n, y0 + (row + height) * n};
    };

    // The flags are indexed row x columns + column. Every run must lie inside rows x columns.
    std::vector<bool> dark(static_cast<std::size_t>(matrix.rows) * matrix.columns);
    auto at = [&](int row, int col) { return dark[static_cast<std::size_t>(row) * matrix.columns + col]; };
    out.dark.reserve(matrix.runs.size() * 2);
    for (const TModuleRun& run : matrix.runs) {
        out.dark.push_back(onDots(run.row, run.col, run.width, run.height));
        for (int r = run.row; r < run.row + run.height; ++r)
            for (int c = run.col; c < run.col + run.width; ++c)
                dark[static_cast<std::size_t>(r) * matrix.columns + c] = true;
    }
    for (int c = 0; c < matrix.columns; ++c) {
        for (int r = 0; r < matrix.rows;) {
            if (!at(r, c)) {
                ++r;
                continue;
            }
            const int from = r;
            while (r < matrix.rows && at(r, c))
                ++r;
            // A single row's module is its row run's already.
            if (r - from > 1)
                out.dark.push_back(onDots(from, c, 1, r - from));
        }
    }
    return out;
}
