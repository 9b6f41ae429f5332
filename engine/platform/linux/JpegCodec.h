#pragma once

#include <cstddef>
#include <vector>

#include "engine/platform/linux/RgbaPicture.h"

namespace gx {

/// True when the bytes start with a JPEG start-of-image marker.
bool isJpegData(const unsigned char* data, size_t length);

/// Decodes a JPEG file held in memory (grey or colour) into RGBA with every
/// alpha byte 255. False with a log line when the bytes are not a valid JPEG
/// or end before the image does.
bool decodeJpeg(const unsigned char* data, size_t length, RgbaPicture& out);

/// Encodes width x height pixels of 3 bytes R, G, B as a JPEG file into
/// `out`, at `quality` 1 to 100 (the highest by default). False with a log
/// line when the encoder fails.
bool encodeJpeg(const unsigned char* rgb, uint32_t width, uint32_t height,
                std::vector<unsigned char>& out, int quality = 100);

}  // namespace gx
