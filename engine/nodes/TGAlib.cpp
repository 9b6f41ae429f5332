/*
 * Turns the bytes of a TGA picture into a record that owns its pixels. The header is checked
 * first, then the pixels are copied or unpacked, red and blue are exchanged, and pictures stored
 * from the top down are turned over, so callers meet one row order. A failed load still yields a
 * record with an error status, perhaps with pixels already allocated, so it too must go to
 * freeTGAImage.
 */
#include "engine/nodes/TGAlib.h"

#include <cstring>
#include <new>
#include <utility>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

constexpr size_t kHeaderSize = 18;

// The low byte comes first: 0x2c, 0x01 gives 300.
unsigned int readLE16(const unsigned char* bytes) { return bytes[0] | bytes[1] << 8; }

// Needs at least 3 bytes per pixel, since it exchanges bytes 0 and 2 of each; a fourth byte stays
// put.
void swapRedBlue(unsigned char* pixels, size_t count, unsigned int bytesPerPixel) {
  for (size_t i = 0; i < count; ++i) std::swap(pixels[i * bytesPerPixel], pixels[i * bytesPerPixel + 2]);
}

/// Decodes run-length packets from `data` into `out`; false when the data
/// ends before every pixel is written.
bool decodeRunLength(const unsigned char* data, size_t length, unsigned char* out, size_t pixels,
                     unsigned int bytesPerPixel) {
  size_t position = 0;
  size_t written = 0;
  while (written < pixels) {
    if (position >= length) return false;
    const unsigned char header = data[position++];
    // The low seven bits hold the count less one: 0x82 repeats the next pixel 3 times, while 0x02
    // copies the next 3 pixels as they are.
    const size_t count = static_cast<size_t>(header & 0x7f) + 1;
    // Keeps the writes inside `out`. The loop condition holds `written` below `pixels`, so the
    // subtraction cannot wrap.
    if (count > pixels - written) return false;
    if (header & 0x80) {
      if (length - position < bytesPerPixel) return false;
      for (size_t i = 0; i < count; ++i) {
        std::memcpy(out + (written + i) * bytesPerPixel, data + position, bytesPerPixel);
      }
      position += bytesPerPixel;
    } else {
      // Counts the whole pixels left in the data; a partial one at the end is not enough.
      if ((length - position) / bytesPerPixel < count) return false;
      std::memcpy(out + written * bytesPerPixel, data + position, count * bytesPerPixel);
      position += count * bytesPerPixel;
    }
    written += count;
  }
  return true;
}

/// Exchanges row y with row height - 1 - y.
bool flipRows(TGAImageInfo* info, unsigned int bytesPerPixel) {
  const size_t rowSize = static_cast<size_t>(info->width) * bytesPerPixel;
  auto* row = new (std::nothrow) unsigned char[rowSize];
  if (!row) return false;
  // With an odd height the middle row stays where it is: 5 rows take 2 exchanges.
  for (int y = 0; y < info->height / 2; ++y) {
    unsigned char* top = info->imageData + static_cast<size_t>(y) * rowSize;
    unsigned char* bottom = info->imageData + static_cast<size_t>(info->height - 1 - y) * rowSize;
    std::memcpy(row, top, rowSize);
    std::memcpy(top, bottom, rowSize);
    std::memcpy(bottom, row, rowSize);
  }
  delete[] row;
  return true;
}

int load(TGAImageInfo* info, const unsigned char* data, size_t length) {
  if (length < kHeaderSize) return TGA_ERROR_MEMORY;
  const unsigned int idLength = data[0];
  const unsigned int colorMapType = data[1];
  info->type = data[2];
  const unsigned int colorMapLength = readLE16(data + 5);
  const unsigned int colorMapEntryBits = data[7];
  // A stored value above 32767 turns negative here and is refused below together with zero sizes.
  info->width = static_cast<int16_t>(readLE16(data + 12));
  info->height = static_cast<int16_t>(readLE16(data + 14));
  info->pixelDepth = data[16];
  info->flipped = (data[17] & 0x20) ? 1 : 0;
  if (info->type == 1) return TGA_ERROR_INDEXED_COLOR;
  if (info->type != 2 && info->type != 3 && info->type != 10) return TGA_ERROR_COMPRESSED_FILE;
  if (info->pixelDepth != 8 && info->pixelDepth != 16 && info->pixelDepth != 24 &&
      info->pixelDepth != 32) {
    return TGA_ERROR_READING_FILE;
  }
  if (info->width <= 0 || info->height <= 0) return TGA_ERROR_READING_FILE;
  size_t offset = kHeaderSize + idLength;
  // Entry bits round up to whole bytes: 256 entries of 15 bits skip 512 bytes.
  if (colorMapType == 1) offset += colorMapLength * ((colorMapEntryBits + 7) / 8);
  if (offset > length) return TGA_ERROR_READING_FILE;

  const unsigned int bytesPerPixel = info->pixelDepth / 8;
  const size_t pixels = static_cast<size_t>(info->width) * static_cast<size_t>(info->height);
  const size_t size = pixels * bytesPerPixel;
  // A picture cannot hold more pixels than its data describes (a repeat
  // packet of 1 + depth bytes gives at most 128): refuse before allocating.
  const size_t available = length - offset;
  // At 24 bits, 256 x 256 run-length pixels need 512 packets of 4 bytes, so fewer than 2048 bytes
  // are refused. Passing this is only a lower bound: decodeRunLength still checks each packet.
  if (info->type == 10 ? pixels / 128 > available / (1 + bytesPerPixel) : available < size) {
    return TGA_ERROR_READING_FILE;
  }
  info->imageData = new (std::nothrow) unsigned char[size];
  if (!info->imageData) return TGA_ERROR_MEMORY;
  if (info->type == 10) {
    // The partly filled pixels stay in the record until freeTGAImage releases them.
    if (!decodeRunLength(data + offset, length - offset, info->imageData, pixels, bytesPerPixel)) {
      return TGA_ERROR_READING_FILE;
    }
  } else {
    std::memcpy(info->imageData, data + offset, size);
  }
  // Pixels of 8 and 16 bits keep their stored bytes.
  if (bytesPerPixel >= 3) swapRedBlue(info->imageData, pixels, bytesPerPixel);
  if (info->flipped) {
    if (!flipRows(info, bytesPerPixel)) return TGA_ERROR_MEMORY;
    info->flipped = 0;
  }
  return TGA_OK;
}

}  // namespace

TGAImageInfo* readTGAData(const unsigned char* data, size_t length) {
  auto* info = new TGAImageInfo();
  info->status = load(info, data, length);
  return info;
}

TGAImageInfo* readTGAFile(const char* fileName) {
  unsigned long size = 0;
  unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(fileName, "rb", &size);
  if (!data) return nullptr;
  TGAImageInfo* info = readTGAData(data, size);
  // The record holds its own copy of the pixels, so the file's bytes can go.
  delete[] data;
  return info;
}

void freeTGAImage(TGAImageInfo* info) {
  if (!info) return;
  delete[] info->imageData;
  delete info;
}

}  // namespace gx
