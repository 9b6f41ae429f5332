#pragma once

#include <cstddef>
#include <memory>

#include "engine/rendering/CCTexture2DPixelFormat.h"

namespace gx {

/// Converts `count` pixels of 4 bytes R, G, B, A into the layout of a
/// texture pixel format: 16-bit formats as native 16-bit words with red in
/// the highest bits (RGB565, RGBA4444, RGB5A1 keep the top bits of each
/// channel), RGB888 as 3 bytes, A8 as the alpha byte, I8 as the luminance
/// byte and AI88 as luminance and alpha. Returns null for RGBA8888, which
/// takes the pixels as they are, for compressed formats, which cannot be
/// made from pixels, and when memory runs out.
std::unique_ptr<unsigned char[]> convertRgbaPixels(const unsigned char* rgba, size_t count,
                                                   CCTexture2DPixelFormat format);

}  // namespace gx
