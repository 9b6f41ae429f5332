#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gx {

// VCDIFF's variable-length unsigned integers: base 128, most significant
// digit first, the top bit set on every byte but the last. VcdiffCursor reads
// them.

/// Appends `value` in its shortest encoding.
void appendVcdiffVarint(std::string& out, uint64_t value);

/// Number of bytes `appendVcdiffVarint` writes for `value`.
size_t vcdiffVarintLength(uint64_t value);

}  // namespace gx
