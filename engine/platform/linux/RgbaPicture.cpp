/*
 * Checks a picture's size against the side and pixel limits, then allocates four bytes per pixel
 * for it.
 */
#include "engine/platform/linux/RgbaPicture.h"

#include <new>

#include "engine/platform/CCCommon.h"

namespace gx {

size_t RgbaPicture::byteCount(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return 0;
  // Widened before multiplying, so two 32-bit sides cannot overflow. A 0 returned here means an
  // unsupported size.
  const uint64_t pixels = uint64_t{width} * height;
  return pixels > kMaxPixels ? 0 : static_cast<size_t>(pixels) * 4;
}

bool RgbaPicture::allocate(uint32_t w, uint32_t h, const char* what, bool zeroed) {
  const size_t bytes = byteCount(w, h);
  if (bytes == 0) {
    CCLog("%s: unsupported picture size %ux%u (each side must be 1 to %u, at most %llu pixels)", what, w, h,
          kMaxSide, static_cast<unsigned long long>(kMaxPixels));
    return false;
  }
  // The trailing () zeroes the bytes; without it they are uninitialized and the caller must fill
  // them.
  pixels.reset(zeroed ? new (std::nothrow) unsigned char[bytes]()
                      : new (std::nothrow) unsigned char[bytes]);
  if (!pixels) {
    CCLog("%s: out of memory for a %ux%u picture", what, w, h);
    return false;
  }
  width = w;
  height = h;
  return true;
}

}  // namespace gx
