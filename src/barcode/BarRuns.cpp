/*
 * Turns pattern characters into widths and bar kinds, then merges neighbouring elements of the
 * same kind into runs; every character goes through decodeElement before barRuns returns.
 */
#include "barcode/BarRuns.h"

#include <algorithm>
#include <climits>

void decodeElement(char code, const ElementWidths& widths, int& width, TBarLineType& lineType)
{
    switch (code) {
    case '0':
    case '1':
    case '2':
    case '3':
        width = widths[code - '0'];
        lineType = white;
        return;
    case '5':
    case '6':
    case '7':
    case '8':
        width = widths[code - '5'];
        lineType = black;
        return;
    case 'A':
    case 'B':
    case 'C':
    case 'D':
        width = widths[code - 'A'];
        lineType = black_half;
        return;
    default: throw EBarcodeError("TBarcodeSymbol: internal Error");
    }
}

std::vector<TBarRun> barRuns(const std::string& pattern, const ElementWidths& widths)
{
    std::vector<TBarRun> runs;
    runs.reserve(pattern.size());
    long long x = 0;
    for (char code : pattern) {
        int w;
        TBarLineType t;
        decodeElement(code, widths, w, t);
        // A width of zero or less adds no run and does not move x.
        if (w <= 0)
            continue;
        // x is kept in long long and clamped to INT_MAX for the start. A bar is any element that
        // is not white; tall means any element that is not half-height.
        const TBarRun next{static_cast<int>(std::min<long long>(x, INT_MAX)), w, t != white, t != black_half};
        // With widths {1,2,3,4}, the pattern "55A0" gives a tall bar of width 2 at 0, a short bar
        // at 2 and a space at 3.
        if (!runs.empty() && runs.back().bar == next.bar && runs.back().tall == next.tall)
            runs.back().width += w;
        else
            runs.push_back(next);
        x += w;
    }
    return runs;
}
