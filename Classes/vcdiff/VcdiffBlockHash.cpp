/*
 * Hashes fixed-size blocks as a polynomial modulo 2^64 and files block positions by that hash.
 * Wrap-around in the arithmetic is intended, and it keeps roll() equal to hashing the shifted
 * block afresh.
 */
#include "Classes/vcdiff/VcdiffBlockHash.h"

namespace gx {

namespace {

constexpr uint64_t kBase = 0x100000001B3ull;

constexpr uint64_t power(uint64_t base, size_t exponent) {
  uint64_t result = 1;
  for (size_t i = 0; i < exponent; ++i) result *= base;
  return result;
}

// Weight of the byte leaving the block when it rolls on.
constexpr uint64_t kLeavingWeight = power(kBase, VcdiffBlockHash::kBlockSize - 1);

}  // namespace

uint64_t VcdiffBlockHash::hashBlock(const uint8_t* bytes) {
  uint64_t hash = 0;
  for (size_t i = 0; i < kBlockSize; ++i) hash = hash * kBase + bytes[i];
  return hash;
}

uint64_t VcdiffBlockHash::roll(uint64_t hash, uint8_t leaving, uint8_t entering) {
  return (hash - leaving * kLeavingWeight) * kBase + entering;
}

VcdiffBlockHash::VcdiffBlockHash(size_t blockCount) {
  // Aims for two slots per block, up to 2^30 slots: 100 blocks give 8 bits, or 256 slots. Starting
  // at 1 keeps the shift below 64.
  int bits = 1;
  while (bits < 30 && (size_t{1} << bits) < blockCount * 2) ++bits;
  m_shift = 64 - bits;
  m_positions.assign(size_t{1} << bits, kNone);
}

void VcdiffBlockHash::add(uint64_t hash, uint64_t position) {
  m_positions[bucket(hash)] = position;
}

}  // namespace gx
