/*
 * Writes and measures base-128 integers.
 */
#include "Classes/vcdiff/VcdiffVarint.h"

namespace gx {

void appendVcdiffVarint(std::string& out, uint64_t value) {
  // Ten seven-bit digits hold 64 bits. 300 splits into 44 and 2, written as 0x82 0x2C.
  char digits[10];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<char>(digits[--count] | 0x80));
  out.push_back(digits[0]);
}

size_t vcdiffVarintLength(uint64_t value) {
  size_t length = 1;
  while (value >>= 7) ++length;
  return length;
}

}  // namespace gx
