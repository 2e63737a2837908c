#pragma once
// A grey raster of a symbol's dots as a picture the outside readers can be handed.
#include <QImage>

#include "platform/DotRaster.h"

namespace testsupport {

inline QImage pictureOf(const GreyRaster& raster)
{
    return QImage(raster.pixels.data(), raster.width, raster.height, raster.width, QImage::Format_Grayscale8).copy();
}

} // namespace testsupport
