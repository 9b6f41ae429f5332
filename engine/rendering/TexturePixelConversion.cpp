/*
 * Repacks RGBA bytes into a newly allocated buffer that the caller owns, leaving the source
 * untouched. `convertRgbaPixels` picks a per-pixel function for the target format and passes it to
 * one of two loops: `convert16` for packed words, `convertBytes` for formats written byte by byte.
 * The source must hold four bytes for each of the `count` pixels.
 */
#include "engine/rendering/TexturePixelConversion.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace gx {

namespace {

/// Rec. 601 luma of 8-bit R, G, B, in 8 bits.
unsigned char luminance(const unsigned char* p) {
  // The weights add up to 256, so white stays 255 and the result always fits a byte; the 128
  // rounds to nearest. Pure red gives (255 * 77 + 128) >> 8 = 77.
  return static_cast<unsigned char>((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8);
}

// `pack` gets the four channels as 0 to 255 and returns the finished word.
template <typename Pack>
std::unique_ptr<unsigned char[]> convert16(const unsigned char* rgba, size_t count, Pack pack) {
  // The nothrow form turns a failed allocation into a null result instead of an exception.
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[count * 2]);
  if (!out) return out;
  for (size_t i = 0; i < count; ++i, rgba += 4) {
    const uint16_t word = pack(rgba[0], rgba[1], rgba[2], rgba[3]);
    // Copied with memcpy because the output is a byte array; the word keeps the host's byte order.
    std::memcpy(out.get() + i * 2, &word, 2);
  }
  return out;
}

// `size` is the number of output bytes per pixel, and `write` must fill exactly that many.
template <typename Write>
std::unique_ptr<unsigned char[]> convertBytes(const unsigned char* rgba, size_t count, size_t size,
                                              Write write) {
  std::unique_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[count * size]);
  if (!out) return out;
  for (size_t i = 0; i < count; ++i, rgba += 4) write(rgba, out.get() + i * size);
  return out;
}

}  // namespace

std::unique_ptr<unsigned char[]> convertRgbaPixels(const unsigned char* rgba, size_t count,
                                                   CCTexture2DPixelFormat format) {
  switch (format) {
    case kCCTexture2DPixelFormat_RGB565:
      return convert16(rgba, count, [](unsigned r, unsigned g, unsigned b, unsigned) {
        // Green keeps six bits, the others five: (255, 128, 0) becomes 31 << 11 | 32 << 5, which
        // is 0xFC00.
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      });
    case kCCTexture2DPixelFormat_RGBA4444:
      return convert16(rgba, count, [](unsigned r, unsigned g, unsigned b, unsigned a) {
        return static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) |
                                     (a >> 4));
      });
    case kCCTexture2DPixelFormat_RGB5A1:
      return convert16(rgba, count, [](unsigned r, unsigned g, unsigned b, unsigned a) {
        // Alpha shrinks to its top bit, so 127 becomes 0 and 128 becomes 1.
        return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) |
                                     (a >> 7));
      });
    case kCCTexture2DPixelFormat_RGB888:
      return convertBytes(rgba, count, 3,
                          [](const unsigned char* p, unsigned char* o) { std::memcpy(o, p, 3); });
    case kCCTexture2DPixelFormat_A8:
      return convertBytes(rgba, count, 1,
                          [](const unsigned char* p, unsigned char* o) { o[0] = p[3]; });
    case kCCTexture2DPixelFormat_I8:
      return convertBytes(rgba, count, 1,
                          [](const unsigned char* p, unsigned char* o) { o[0] = luminance(p); });
    case kCCTexture2DPixelFormat_AI88:
      return convertBytes(rgba, count, 2, [](const unsigned char* p, unsigned char* o) {
        o[0] = luminance(p);
        o[1] = p[3];
      });
    default:
      return nullptr;
  }
}

}  // namespace gx
