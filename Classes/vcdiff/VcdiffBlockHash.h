#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gx {

/// The encoder's index of byte blocks: a rolling hash over kBlockSize bytes
/// and a table from hash to the position of one block with that hash (the
/// latest added). Lookups give candidates only; the caller compares bytes.
class VcdiffBlockHash {
 public:
  static constexpr size_t kBlockSize = 16;
  static constexpr uint64_t kNone = UINT64_MAX;

  /// Hash of the kBlockSize bytes at `bytes`.
  static uint64_t hashBlock(const uint8_t* bytes);
  /// Hash of the block one byte further on: `leaving` drops out at the
  /// front, `entering` comes in at the back.
  static uint64_t roll(uint64_t hash, uint8_t leaving, uint8_t entering);

  /// A table sized for about `blockCount` blocks.
  explicit VcdiffBlockHash(size_t blockCount);

  void add(uint64_t hash, uint64_t position);
  /// Position last added with this hash's bucket, or kNone.
  uint64_t find(uint64_t hash) const { return m_positions[bucket(hash)]; }

 private:
  size_t bucket(uint64_t hash) const {
    return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ull) >> m_shift);
  }

  std::vector<uint64_t> m_positions;
  int m_shift = 63;
};

}  // namespace gx
