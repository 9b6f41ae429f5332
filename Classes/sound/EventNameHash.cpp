/*
 * Turns names into 32-bit hashes by mixing each upper-cased byte with a word from one shared
 * table, which has to be filled first because it starts as zeros.
 */
#include "Classes/sound/EventNameHash.h"

#include <cctype>
#include <cstdint>

namespace gx {

namespace {

uint32_t s_table[5][256];

}  // namespace

void buildNameHashTable() {
  uint32_t seed = 0x00100001;
  for (int i = 0; i < 256; ++i) {
    for (int r = 0; r < 5; ++r) {
      // The seed stays below 0x2AAAAB, so the product fits in 32 bits. Two draws make one word,
      // and the fixed start gives the same table on every run.
      seed = (seed * 125 + 3) % 0x2AAAAB;
      const uint32_t high = seed & 0xFFFF;
      seed = (seed * 125 + 3) % 0x2AAAAB;
      const uint32_t low = seed & 0xFFFF;
      s_table[r][i] = (high << 16) | low;
    }
  }
}

unsigned int hashEventName(const char* name, int row) {
  uint32_t s1 = 0x7FED7FED;
  uint32_t s2 = 0xEEEEEEEE;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    const uint32_t c = static_cast<uint32_t>(std::toupper(*p)) & 0xFF;
    s1 = s_table[row][c] ^ (s1 + s2);
    s2 = c + s1 + s2 + (s2 << 5) + 3;
  }
  return s1;
}

}  // namespace gx
