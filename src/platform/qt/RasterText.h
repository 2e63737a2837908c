#pragma once
// Texts of a page painted over a picture of a symbol's dots, as the printer puts them on
// the same label: what a scanner meets when a string lies over the bars.
#include <vector>

#include "platform/DotRaster.h"
#include "platform/PageModel.h"

// Paints `texts` of `model` over `raster`, a picture at `dpi` whose top-left pixel is the
// page's dot (`x0`, `y0`).
void paintTextsOver(GreyRaster& raster, int x0, int y0, int dpi, const TGmPageModel& model,
                    const std::vector<const TGmTextObject*>& texts);
