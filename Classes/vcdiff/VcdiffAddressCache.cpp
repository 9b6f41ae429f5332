/*
 * Turns COPY addresses into a mode and a few bytes, and back. Both directions look an address up
 * before passing it to update(), so two caches that start from reset() and handle the same
 * addresses in the same order stay equal.
 */
#include "Classes/vcdiff/VcdiffAddressCache.h"

#include <algorithm>

#include "Classes/vcdiff/VcdiffCursor.h"
#include "Classes/vcdiff/VcdiffVarint.h"

namespace gx {

void VcdiffAddressCache::reset() {
  std::fill(std::begin(m_near), std::end(m_near), 0);
  std::fill(std::begin(m_same), std::end(m_same), 0);
  m_nextNear = 0;
}

void VcdiffAddressCache::update(uint64_t address) {
  m_near[m_nextNear] = address;
  m_nextNear = (m_nextNear + 1) % kNearSize;
  // The slot is the address modulo 768, and a newer address replaces the older one there.
  m_same[address % (kSameSize * 256)] = address;
}

uint8_t VcdiffAddressCache::encode(uint64_t address, uint64_t here, std::string& out) {
  const uint64_t slot = address % (kSameSize * 256);
  // A hit costs a single byte, which no other mode can beat. Address 1000 has slot 232, giving
  // byte 232 in mode 6.
  if (m_same[slot] == address) {
    out.push_back(static_cast<char>(slot % 256));
    update(address);
    return static_cast<uint8_t>(kFirstSameMode + slot / 256);
  }
  uint8_t bestMode = 0;
  uint64_t bestValue = address;
  const auto consider = [&](uint8_t mode, uint64_t value) {
    // The strict comparison keeps the earlier mode on a tie.
    if (vcdiffVarintLength(value) < vcdiffVarintLength(bestValue)) {
      bestMode = mode;
      bestValue = value;
    }
  };
  consider(1, here - address);
  for (int i = 0; i < kNearSize; ++i) {
    if (address >= m_near[i]) consider(static_cast<uint8_t>(kFirstNearMode + i), address - m_near[i]);
  }
  appendVcdiffVarint(out, bestValue);
  update(address);
  return bestMode;
}

bool VcdiffAddressCache::decode(uint8_t mode, uint64_t here, VcdiffCursor& in, uint64_t& address) {
  if (mode >= kFirstSameMode) {
    uint8_t index = 0;
    if (mode >= kFirstSameMode + kSameSize || !in.readByte(index)) return false;
    address = m_same[(mode - kFirstSameMode) * 256 + index];
  } else {
    uint64_t value = 0;
    if (!in.readVarint(value)) return false;
    if (mode == 0) {
      address = value;
    } else if (mode == 1) {
      if (value > here) return false;
      address = here - value;
    } else {
      address = m_near[mode - kFirstNearMode] + value;
      // A sum smaller than one of its terms has wrapped around 64 bits.
      if (address < value) return false;
    }
  }
  if (address >= here) return false;
  update(address);
  return true;
}

}  // namespace gx
