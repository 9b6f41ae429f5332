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
/// was built with). The pixels are straight RGBA, alpha 255 without an
/// alpha channel. False with a log line when the bytes are not a TIFF it can
/// read or the picture is larger than a picture may be.
bool decodeTiff(const unsigned char* data, size_t length, RgbaPicture& out);

}  // namespace gx
