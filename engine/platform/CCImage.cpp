/*
 * Fills an image from encoded bytes, raw pixels or rendered text, and encodes it back to PNG or
 * JPEG. Each way in builds a local RgbaPicture and hands it to adopt as soon as nothing can fail
 * any more, so a call that returns false leaves the members as they were. Colours of a decoded
 * picture with alpha are multiplied by it on the way in, and writeToFile divides it out again for
 * a PNG that keeps alpha. Writing encodes into memory first and touches the target last.
 */
#include "engine/platform/CCImage.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/JpegCodec.h"
#include "engine/platform/linux/OwnerOnlyFile.h"
#include "engine/platform/linux/PngCodec.h"
#include "engine/platform/linux/RgbaPicture.h"
#include "engine/platform/linux/TextRasterizer.h"
#include "engine/platform/linux/TiffCodec.h"

namespace gx {

namespace {

// Adding 127 before dividing by 255 rounds to the nearest value: colour 200 at alpha 128 gives
// 25727 / 255 = 100. Alpha 255 changes nothing, and no result exceeds its alpha.
void premultiply(unsigned char* pixels, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += 4) {
    const unsigned alpha = pixels[3];
    for (int c = 0; c < 3; ++c) pixels[c] = static_cast<unsigned char>((pixels[c] * alpha + 127) / 255);
  }
}

/// Straight-alpha copy of premultiplied pixels; the exact inverse of
/// premultiply for every colour byte not above its alpha.
std::vector<unsigned char> unpremultiplied(const unsigned char* pixels, size_t count) {
  std::vector<unsigned char> out(pixels, pixels + count * 4);
  for (size_t i = 0; i < count; ++i) {
    unsigned char* p = &out[i * 4];
    const unsigned alpha = p[3];
    // Alpha 0 would divide by zero, and at alpha 255 both forms are equal.
    if (alpha == 0 || alpha == 255) continue;
    for (int c = 0; c < 3; ++c) {
      // Rounded to nearest: 100 at alpha 128 gives 25564 / 128 = 199, which premultiply turns back
      // into 100.
      const unsigned value = (p[c] * 255 + alpha / 2) / alpha;
      // A colour above its alpha overflows a byte, as 200 at alpha 100 gives 510, so it is capped.
      p[c] = static_cast<unsigned char>(value > 255 ? 255 : value);
    }
  }
  return out;
}

// Drops the fourth byte and leaves the colours as stored, so premultiplied translucent pixels come
// out as if drawn over black.
std::vector<unsigned char> rgbOf(const unsigned char* pixels, size_t count) {
  std::vector<unsigned char> out(count * 3);
  for (size_t i = 0; i < count; ++i) std::memcpy(&out[i * 3], pixels + i * 4, 3);
  return out;
}

/// Writes through the owner-only writer: the player's pictures are theirs
/// alone, and the target is never left half written.
bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes) {
  if (!writeOwnerOnlyFile(path, std::string(bytes.begin(), bytes.end()))) {
    CCLog("CCImage: cannot write \"%s\" (%s)", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

// Moves the pixels out of `picture` and releases those held before, so earlier getData pointers
// become invalid. The sides must already fit 16 bits, as the casts would cut them silently. Alpha
// is flagged even for opaque sources, since each pixel has four bytes.
void CCImage::adopt(RgbaPicture& picture) {
  m_width = static_cast<uint16_t>(picture.width);
  m_height = static_cast<uint16_t>(picture.height);
  m_bitsPerComponent = 8;
  m_hasAlpha = true;
  m_premultiplied = picture.premultiplied;
  m_data = std::move(picture.pixels);
}

bool CCImage::initWithFileData(const void* data, long length, int format, int width, int height,
                               int bitsPerComponent) {
  if (format == kFormatRawData) {
    return initWithRawPixels(data, length, width, height, bitsPerComponent);
  }
  if (!data || length <= 0) {
    CCLog("CCImage: no image data to decode");
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  const auto size = static_cast<size_t>(length);
  RgbaPicture picture;
  bool decoded = false;
  if (isPngData(bytes, size)) {
    decoded = decodePng(bytes, size, picture);
  } else if (isJpegData(bytes, size)) {
    decoded = decodeJpeg(bytes, size, picture);
  } else if (isTiffData(bytes, size)) {
    decoded = decodeTiff(bytes, size, picture);
  } else {
    CCLog("CCImage: the data is not a PNG, JPEG or TIFF image");
  }
  if (!decoded) return false;
  // A picture that is already premultiplied must not be multiplied again, which would darken its
  // translucent pixels.
  if (picture.hasAlphaChannel && !picture.premultiplied) {
    premultiply(picture.pixels.get(), static_cast<size_t>(picture.width) * picture.height);
    picture.premultiplied = true;
  }
  adopt(picture);
  return true;
}

bool CCImage::initWithRawPixels(const void* data, long length, int width, int height,
                                int bitsPerComponent, bool premultiplied) {
  const bool sidesValid = width > 0 && height > 0;
  // The signs are tested before the casts, which would turn a negative side into a huge one.
  const size_t needed = sidesValid ? RgbaPicture::byteCount(static_cast<uint32_t>(width),
                                                            static_cast<uint32_t>(height))
                                   : 0;
  if (needed == 0) {
    CCLog("CCImage: unsupported raw picture size %dx%d", width, height);
    return false;
  }
  // A negative length is refused before the cast, where -1 would pass as the largest value. A 2x2
  // picture needs 16 bytes: 15 are refused, and bytes beyond the 16th are ignored.
  if (!data || length < 0 || static_cast<unsigned long>(length) < needed) {
    CCLog("CCImage: %ld bytes of raw pixels are too few for %dx%d", data ? length : 0L, width,
          height);
    return false;
  }
  RgbaPicture picture;
  if (!picture.allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height), "CCImage")) {
    return false;
  }
  std::memcpy(picture.pixels.get(), data, needed);
  picture.premultiplied = premultiplied;
  adopt(picture);
  // Has to follow adopt, which sets 8. The value is only recorded; the copy takes four bytes per
  // pixel whatever it says.
  m_bitsPerComponent = bitsPerComponent;
  return true;
}

bool CCImage::initWithText(const char* text, int width, int height, int alignment,
                           const char* fontName, float fontSize) {
  RgbaPicture picture;
  const auto requestedWidth = static_cast<uint32_t>(width > 0 ? width : 0);
  const auto requestedHeight = static_cast<uint32_t>(height > 0 ? height : 0);
  if (!renderTextToBitmap(text, requestedWidth, requestedHeight, alignment, fontName, fontSize,
                          picture)) {
    return false;
  }
  adopt(picture);
  return true;
}

bool CCImage::writeToFile(const char* path, bool toRGB) {
  if (!path || !m_data) {
    CCLog("CCImage: nothing to write to \"%s\"", path ? path : "");
    return false;
  }
  const std::string target = path;
  // The match may be anywhere in the path: "a.png.bak" is written as PNG, "a.PNG" as JPEG.
  const bool png = target.find(".png") != std::string::npos;
  const size_t count = static_cast<size_t>(m_width) * m_height;
  std::vector<unsigned char> encoded;
  bool ok = false;
  if (png && m_hasAlpha && !toRGB) {
    const std::vector<unsigned char> straight = unpremultiplied(m_data.get(), count);
    ok = encodePng(straight.data(), m_width, m_height, 4, encoded);
  } else if (png) {
    // The temporary vector lives until the call returns, so the pointer into it stays valid while
    // encoding.
    ok = encodePng(rgbOf(m_data.get(), count).data(), m_width, m_height, 3, encoded);
  } else {
    ok = encodeJpeg(rgbOf(m_data.get(), count).data(), m_width, m_height, encoded);
  }
  // A failed encoding stops here, before an existing file at the target is touched.
  return ok && writeFileAtomically(target, encoded);
}

}  // namespace gx
