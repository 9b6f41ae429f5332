#pragma once

#include <cstdint>
#include <vector>

namespace gx::test {

/// Writers of small PVR files for the tests.
using Bytes = std::vector<unsigned char>;

inline void putWord(Bytes& out, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

/// Version 2: 52-byte header, then `data`. `dataLength` is what the header
/// claims (the real length of `data` unless given).
inline Bytes pvrVersion2(uint32_t formatCode, uint32_t width, uint32_t height, const Bytes& data,
                         uint32_t alphaMask = 0, int64_t dataLength = -1) {
  Bytes out(52, 0);
  putWord(out, 0, 52);
  putWord(out, 4, height);
  putWord(out, 8, width);
  putWord(out, 16, formatCode);
  putWord(out, 20, dataLength < 0 ? static_cast<uint32_t>(data.size())
                                  : static_cast<uint32_t>(dataLength));
  putWord(out, 40, alphaMask);
  putWord(out, 44, 0x21525650);
  putWord(out, 48, 1);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

/// Version 3: 52-byte header, `metadataLength` bytes of metadata (as many
/// are written as `metadataWritten` says, all of them unless given), then
/// `data`.
inline Bytes pvrVersion3(uint32_t channels, uint32_t bits, uint32_t width, uint32_t height,
                         uint32_t mipmaps, const Bytes& data, uint32_t metadataLength = 0,
                         int64_t metadataWritten = -1) {
  Bytes out(52, 0);
  putWord(out, 0, 0x03525650);
  putWord(out, 8, channels);
  putWord(out, 12, bits);
  putWord(out, 24, height);
  putWord(out, 28, width);
  putWord(out, 32, 1);
  putWord(out, 36, 1);
  putWord(out, 40, 1);
  putWord(out, 44, mipmaps);
  putWord(out, 48, metadataLength);
  out.resize(out.size() + (metadataWritten < 0 ? metadataLength
                                                : static_cast<size_t>(metadataWritten)),
             0xEE);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

/// Channel words of version 3 formats.
constexpr uint32_t kV3Rgba = 0x61626772;
constexpr uint32_t kV3Rgb = 0x00626772;
constexpr uint32_t kV3Bgra = 0x61726762;
constexpr uint32_t kV3A = 0x00000061;
constexpr uint32_t kV3L = 0x0000006C;
constexpr uint32_t kV3La = 0x0000616C;

}  // namespace gx::test
