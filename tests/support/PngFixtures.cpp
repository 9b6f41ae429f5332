/*
 * Encodes pixels with libpng's simplified API in two passes: one measures the file, the next
 * writes it.
 */
#include "support/PngFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gx::test {

std::vector<unsigned char> encodePng(png_uint_32 format, const std::vector<unsigned char>& pixels,
                                     png_uint_32 width, png_uint_32 height,
                                     const std::vector<unsigned char>& colormap) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  // Four bytes make one entry, so 8 bytes give 2.
  if (!colormap.empty()) image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
  const void* map = colormap.empty() ? nullptr : colormap.data();
  png_alloc_size_t size = 0;
  // A row stride of 0 means tightly packed rows. This macro takes the address of image and size
  // itself.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, map));
  std::vector<unsigned char> out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, map));
  // The second call stored the number of bytes written in size.
  out.resize(size);
  png_image_free(&image);
  return out;
}

}  // namespace gx::test
