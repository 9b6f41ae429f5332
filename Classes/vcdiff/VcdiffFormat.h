#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

// Byte values and limits of the VCDIFF delta format as this codec writes and
// reads it.

/// The three magic bytes that open every delta; the version byte follows.
constexpr uint8_t kVcdiffMagic[3] = {0xD6, 0xC3, 0xC4};
/// Version of the standard format.
constexpr uint8_t kVcdiffVersionStandard = 0x00;
/// Version of the extended format: windows may carry an Adler-32 checksum of
/// their target and may interleave data and addresses with the instructions.
constexpr uint8_t kVcdiffVersionExtended = 'S';

/// Header indicator bits.
constexpr uint8_t kVcdiffHeaderSecondaryCompression = 0x01;
constexpr uint8_t kVcdiffHeaderCustomCodeTable = 0x02;

/// Window indicator bits.
constexpr uint8_t kVcdiffWindowSource = 0x01;
constexpr uint8_t kVcdiffWindowTarget = 0x02;
/// Extended format only: an Adler-32 checksum of the window's target, as a
/// variable-length integer, follows the three section lengths.
constexpr uint8_t kVcdiffWindowChecksum = 0x04;

/// Most bytes one window may decode to, and most bytes a whole delta may
/// decode to: a few bytes of delta must not claim gigabytes of memory.
constexpr size_t kVcdiffMaxWindowSize = size_t{64} << 20;
constexpr size_t kVcdiffMaxTargetSize = size_t{64} << 20;

}  // namespace gx
