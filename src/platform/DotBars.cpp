#include "platform/DotBars.h"

#include <algorithm>
#include <cmath>

int mmToDots(double mm, double dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

int dotsPerModule(double moduleMm, double dpi) { return std::max(1, mmToDots(moduleMm, dpi)); }

TDotBars snapToDots(const TGmBars& bars, double dpi)
{
    TDotBars out;
    const int n = dotsPerModule(bars.moduleSize(), dpi);
    out.dotsPerModule = n;
    out.exactWidth = bars.width() * dpi / 25.4;
    out.exactModule = bars.moduleSize() * dpi / 25.4;

    // Every edge at its pattern multiple of n from the first one, so elements keep their
    // proportions exactly whatever the rounding of the module.
    const int module = std::max(1, bars.module);
    auto edge = [&](int units) { return static_cast<int>(std::lround(static_cast<double>(units) * n / module)); };
    const int x0 = mmToDots(bars.left, dpi);
    const int top = mmToDots(bars.top, dpi);
    const int bottom = std::max(top + 1, mmToDots(bars.top + bars.height, dpi));
    const int shortTop = bottom - std::clamp(mmToDots(bars.shortHeight, dpi), 1, bottom - top);
    out.box = {x0, top, x0 + edge(bars.widthUnits()), bottom};

    const int reduction = std::max(0, static_cast<int>(std::lround(bars.barWidthReduction * dpi / 25400.0)));
    out.bars.reserve(bars.runs.size() / 2 + 1);
    for (const TBarRun& run : bars.runs) {
        if (!run.bar)
            continue;
        const int left = x0 + edge(run.start);
        const int width = x0 + edge(run.start + run.width) - left;
        if (width <= 0)
            continue;
        // Thinned evenly from both edges, never below one dot.
        const int thinned = std::max(1, width - reduction);
        const int from = left + (width - thinned) / 2;
        out.bars.push_back({from, run.tall ? top : shortTop, from + thinned, bottom});
    }
    return out;
}
