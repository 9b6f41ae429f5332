#pragma once

#include <cstdint>
#include <string>

namespace gx {

class VcdiffCursor;

/// The address caches of a VCDIFF window: COPY addresses are written relative
/// to the start (mode 0, "self"), to the current position (mode 1, "here"),
/// to one of 4 recent addresses (modes 2-5, "near") or as a one-byte index
/// into 3 x 256 slots of earlier addresses (modes 6-8, "same"). Encoder and
/// decoder keep identical caches, reset at the start of every window.
class VcdiffAddressCache {
 public:
  VcdiffAddressCache() { reset(); }

  void reset();

  /// Encodes `address` (below `here`) in the mode that takes the fewest
  /// bytes, appends those bytes to `out`, updates the caches and returns the
  /// mode.
  uint8_t encode(uint64_t address, uint64_t here, std::string& out);

  /// Reads an address of `mode` from `in`, updates the caches and stores it
  /// in `address`. Fails on a cut-off value, an unknown mode or an address
  /// not below `here`.
  bool decode(uint8_t mode, uint64_t here, VcdiffCursor& in, uint64_t& address);

 private:
  static constexpr int kNearSize = 4;
  static constexpr int kSameSize = 3;
  static constexpr int kFirstNearMode = 2;
  static constexpr int kFirstSameMode = kFirstNearMode + kNearSize;

  void update(uint64_t address);

  uint64_t m_near[kNearSize];
  int m_nextNear = 0;
  uint64_t m_same[kSameSize * 256];
};

}  // namespace gx
