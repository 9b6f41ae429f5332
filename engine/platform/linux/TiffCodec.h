#pragma once

#include <cstddef>

#include "engine/platform/linux/RgbaPicture.h"

namespace gx {

/// True when the bytes start with a TIFF header (classic or big, either
/// byte order).
bool isTiffData(const unsigned char* data, size_t length);

/// Decodes the first picture of a TIFF file held in memory through libtiff:
/// every sample and bit layout its RGBA reader takes (grey, palette, RGB,
/// with or without alpha, 1 to 16 bits per sample, any compression libtiff
/// was built with), and palette pictures with an alpha sample (indices of
/// 1, 2, 4 or 8 bits through the colour map, in strips), which that reader
/// refuses. Alpha 255 without an alpha channel; `out.premultiplied` says
/// whether the colour is multiplied by alpha already. False with a log line
/// when the bytes are not a TIFF it can read or the picture is larger than
/// a picture may be.
bool decodeTiff(const unsigned char* data, size_t length, RgbaPicture& out);

}  // namespace gx
