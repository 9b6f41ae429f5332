#pragma once

#include <png.h>

#include <vector>

namespace gx::test {

/// A PNG file of `width` x `height` pixels in the given libpng format
/// (PNG_FORMAT_RGB, PNG_FORMAT_RGBA, ...), encoded by libpng. `colormap`
/// holds RGBA entries for the colour-mapped formats.
std::vector<unsigned char> encodePng(png_uint_32 format, const std::vector<unsigned char>& pixels,
                                     png_uint_32 width, png_uint_32 height,
                                     const std::vector<unsigned char>& colormap = {});

}  // namespace gx::test
