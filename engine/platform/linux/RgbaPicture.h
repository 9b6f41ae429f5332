#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gx {

/// A picture as the platform decoders and the text rasteriser hand it over:
/// width x height pixels of 4 bytes R, G, B, A, rows from top to bottom.
struct RgbaPicture {
  /// The largest side a picture may have (the engine image stores its size
  /// in 16 bits).
  static constexpr uint32_t kMaxSide = 65535;
  /// The most pixels a picture may have: 16384 x 16384 (1 GiB of RGBA), the
  /// largest texture any GL we run on takes. A few hundred bytes of file can
  /// claim far more.
  static constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

  std::unique_ptr<unsigned char[]> pixels;
  uint32_t width = 0;
  uint32_t height = 0;
  /// True when the source carried alpha. Without it every alpha byte is 255.
  bool hasAlphaChannel = false;
  /// True when the colour bytes are already multiplied by alpha (decoders
  /// give straight colour; the text rasteriser gives premultiplied white).
  bool premultiplied = false;

  /// Byte count of width x height x 4, or 0 when either side is 0 or above
  /// kMaxSide or the pixels are more than kMaxPixels.
  static size_t byteCount(uint32_t width, uint32_t height);

  /// Allocates pixels for width x height: zeroed, or left as they are for
  /// a writer that fills every byte (memory nobody writes then costs
  /// nothing, so a file that claims a huge picture and ends early does not
  /// take that much). False (with a log line naming `what`) when byteCount
  /// refuses the size or memory runs out.
  bool allocate(uint32_t width, uint32_t height, const char* what, bool zeroed = true);
};

}  // namespace gx
