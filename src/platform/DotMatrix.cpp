#include "platform/DotMatrix.h"

TDotMatrix snapToDots(const TGmMatrix& matrix, double dpi)
{
    TDotMatrix out;
    const int n = dotsPerModule(matrix.module, dpi);
    out.dotsPerModule = n;
    const int x0 = mmToDots(matrix.left, dpi);
    const int y0 = mmToDots(matrix.top, dpi);
    out.box = {x0, y0, x0 + matrix.columns * n, y0 + matrix.rows * n};
    out.modules.reserve(matrix.runs.size());
    for (const TModuleRun& run : matrix.runs)
        out.modules.push_back({x0 + run.col * n, y0 + run.row * n, x0 + (run.col + run.width) * n,
                               y0 + (run.row + run.height) * n});
    return out;
}
