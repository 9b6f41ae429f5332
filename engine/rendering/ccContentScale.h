#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

// Points and pixels: a pixel value is the point value times the director's
// content scale factor, component by component.

float ccContentScaleFactor();
CCRect ccRectPointsToPixels(const CCRect& rect);
CCRect ccRectPixelsToPoints(const CCRect& rect);
CCPoint ccPointPointsToPixels(const CCPoint& point);
CCPoint ccPointPixelsToPoints(const CCPoint& point);
CCSize ccSizePointsToPixels(const CCSize& size);
CCSize ccSizePixelsToPoints(const CCSize& size);

}  // namespace gx
