#pragma once

#include <cstdint>

namespace gx {

/// The smallest power of two >= x; 0 for 0 and for any x above 2^31.
uint32_t ccNextPOT(uint32_t x);

}  // namespace gx
