#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

struct kmMat4;

// Conversions between window points (origin top left, y down, in points)
// and GL points through a projection x model-view matrix M, computed in
// double precision: a window of 2048 points under a perspective with a
// near plane of 0.1 loses whole pixels in single precision.

/// The GL point that M maps onto the window point, at the depth that M
/// gives the GL origin (M[14] / M[15]): for the director's projections, the
/// point of the z = 0 plane under the window point. False when M cannot be
/// inverted.
bool ccWindowToGL(const kmMat4& projection, const kmMat4& modelView, const CCSize& window,
                  const CCPoint& point, CCPoint* glPoint);
/// The window point onto which M maps the GL point (x, y, 0).
CCPoint ccGLToWindow(const kmMat4& projection, const kmMat4& modelView, const CCSize& window,
                     const CCPoint& point);

}  // namespace gx
