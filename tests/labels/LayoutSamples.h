#pragma once
// Layouts and labels for the renderer's tests.
#include <string>
#include <vector>

#include "labels/LabelLayout.h"
#include "labels/LabelText.h"

namespace labeltest {

// The layout a new label window stores: A4, 10 rows of 3 cells of 63.33 x 26.7 mm, Code 128B
// 10 mm high at 5 / 12 mm, the strings at their initial offsets, no printer.
inline LabelLayout initialLayout()
{
    LabelLayout l;
    l.barcode = "QUARN-";
    l.barcodeFont = initialTextFont(0);
    l.height = 10;
    l.code = 0;
    l.display = true;
    l.horizontal = 5;
    l.vertical = 12;
    const double offsets[6][2] = {{5, 0}, {5, 4}, {5, 8}, {50, 4}, {50, 8}, {50, 12}};
    for (int i = 0; i < 6; ++i)
        l.strings[i] = {offsets[i][0], offsets[i][1], initialTextFont(i + 1)};
    l.space3 = 1;
    l.pageSize = 1;
    l.pageHeight = 297;
    l.pageWidth = 210;
    l.pageNo = 1;
    l.top = l.bottom = 15.15;
    l.left = l.right = 10;
    l.cellHeight = 26.7;
    l.cellWidth = 63.33;
    l.col = 3;
    l.row = 10;
    l.printBarcode = l.printString = true;
    return l;
}

// Labels "L0", "L1", ... whose strings are "L<k>s1" .. "L<k>s6".
inline std::vector<LabelText> numberedLabels(int count)
{
    std::vector<LabelText> labels;
    for (int k = 0; k < count; ++k) {
        LabelText label{"L" + std::to_string(k), {}};
        for (int s = 0; s < 6; ++s)
            label.strings[static_cast<std::size_t>(s)] = label.barcode + "s" + std::to_string(s + 1);
        labels.push_back(label);
    }
    return labels;
}

} // namespace labeltest
