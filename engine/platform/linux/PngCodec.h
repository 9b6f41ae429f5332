#pragma once

#include <cstddef>
#include <vector>

#include "engine/platform/linux/RgbaPicture.h"

namespace gx {

/// True when the bytes start with the PNG signature.
bool isPngData(const unsigned char* data, size_t length);

/// Decodes a PNG file held in memory (any colour type, bit depth or
/// interlacing) into straight RGBA. False with a log line when the bytes are
/// not a complete, valid PNG.
bool decodePng(const unsigned char* data, size_t length, RgbaPicture& out);

/// Encodes width x height pixels of `channels` bytes each (3: R, G, B;
/// 4: R, G, B, straight A) as a PNG file into `out`. `fast` trades a larger
/// file for an encoding about five times quicker (screenshots). False with a
/// log line when the encoder fails.
bool encodePng(const unsigned char* pixels, uint32_t width, uint32_t height, int channels,
               std::vector<unsigned char>& out, bool fast = false);

}  // namespace gx
