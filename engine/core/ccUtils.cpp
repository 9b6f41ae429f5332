/*
 * Rounds integers up to powers of two and brings doubles into int range.
 */
#include "engine/core/ccUtils.h"

#include <climits>
#include <cmath>

namespace gx {

uint32_t ccNextPOT(uint32_t x) {
  // Subtracting first keeps exact powers: 8 becomes 7 and returns to 8, while 9 gives 16.
  x = x - 1;
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x + 1;
}

int ccSaturatedInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace gx
