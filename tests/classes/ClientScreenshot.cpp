/*
 * Decodes a PNG file through libpng's simplified API, comparing its size with the caller's before
 * any pixels are read.
 */
#include "ClientScreenshot.h"

#include <png.h>

namespace gx::test {

std::vector<unsigned char> screenshotPixels(const std::string& path, unsigned width, unsigned height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<unsigned char> pixels;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pixels;
  image.format = PNG_FORMAT_RGB;
  pixels.resize(PNG_IMAGE_SIZE(image));
  if (image.width != width || image.height != height ||
      !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    // The buffer is already full-sized, so left uncleared it would pass for a picture.
    pixels.clear();
  }
  png_image_free(&image);
  return pixels;
}

}  // namespace gx::test
