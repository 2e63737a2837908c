#pragma once
// Layouts and labels for the renderer's tests.
#include <string>
#include <vector>

#include "labels/LabelLayout.h"
#include "labels/LabelText.h"

namespace labeltest {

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
