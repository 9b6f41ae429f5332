/*
 * Reads and writes PNG files held in memory through libpng's simplified interface. Decoding takes
 * the size from the header, allocates the picture and then fills it; encoding compresses once into
 * an oversized buffer and trims it. Both free the png_image on success and on failure.
 */
#include "engine/platform/linux/PngCodec.h"

#include <png.h>

#include <cstring>

#include "engine/platform/CCCommon.h"

namespace gx {

bool isPngData(const unsigned char* data, size_t length) {
  return data && length >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool decodePng(const unsigned char* data, size_t length, RgbaPicture& out) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, length)) {
    CCLog("PNG: cannot read the header: %s", image.message);
    png_image_free(&image);
    return false;
  }
  // Read before the next line overwrites the file's own format with the one wanted. A file without
  // alpha still decodes to four bytes per pixel, with alpha 255.
  const bool hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  // Every byte is written when the pixels decode.
  if (!out.allocate(image.width, image.height, "PNG", false)) {
    png_image_free(&image);
    return false;
  }
  if (!png_image_finish_read(&image, nullptr, out.pixels.get(), 0, nullptr)) {
    CCLog("PNG: cannot decode the pixels: %s", image.message);
    png_image_free(&image);
    // Drops the partly filled pixels, so a failed decode leaves an empty picture.
    out = RgbaPicture();
    return false;
  }
  png_image_free(&image);
  out.hasAlphaChannel = hasAlpha;
  return true;
}

bool encodePng(const unsigned char* pixels, uint32_t width, uint32_t height, int channels,
               std::vector<unsigned char>& out, bool fast) {
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  // Any channel count but 4 is read as three bytes per pixel.
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  if (fast) image.flags = PNG_IMAGE_FLAG_FAST;
  // One pass into a buffer of the largest size the file can have: asking
  // the encoder for the exact size first would compress the picture twice.
  out.resize(PNG_IMAGE_PNG_SIZE_MAX(image));
  // Holds the buffer's capacity going in and the file's true length coming out. The zero row
  // stride below means rows packed without padding.
  png_alloc_size_t size = out.size();
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr)) {
    CCLog("PNG: cannot encode a %ux%u picture: %s", width, height, image.message);
    png_image_free(&image);
    out.clear();
    return false;
  }
  out.resize(size);
  png_image_free(&image);
  return true;
}

}  // namespace gx
