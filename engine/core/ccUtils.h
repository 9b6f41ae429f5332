#pragma once

#include <cstdint>

namespace gx {

/// The smallest power of two >= x; 0 for 0 and for any x above 2^31.
uint32_t ccNextPOT(uint32_t x);

/// `v` truncated toward zero and saturated to the range of int; NaN gives
/// 0. For numbers a script or a file may make anything (a viewport in
/// points, a size, an interval), where a plain cast of one out of range is
/// undefined.
int ccSaturatedInt(double v);

}  // namespace gx
