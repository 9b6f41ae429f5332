#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

enum {
  TGA_OK = 0,
  TGA_ERROR_FILE_OPEN = 1,
  TGA_ERROR_READING_FILE = 2,
  TGA_ERROR_INDEXED_COLOR = 3,
  TGA_ERROR_MEMORY = 4,
  TGA_ERROR_COMPRESSED_FILE = 5,
};

/// A TGA picture as loaded: rows from the bottom up, 24- and 32-bit pixels
/// as red, green, blue (, alpha).
struct TGAImageInfo {
  int status = TGA_ERROR_FILE_OPEN;
  unsigned char type = 0;
  unsigned char pixelDepth = 0;
  int16_t width = 0;
  int16_t height = 0;
  unsigned char* imageData = nullptr;
  int flipped = 0;
};

/// Loads a TGA file (uncompressed true colour or grey, or run-length true
/// colour at 8, 16, 24 or 32 bits per pixel; an image ID and a colour map
/// table are skipped). Null when the file cannot be read; otherwise the
/// caller checks `status` and frees the record with `freeTGAImage`.
TGAImageInfo* readTGAFile(const char* fileName);
/// The same from bytes in memory.
TGAImageInfo* readTGAData(const unsigned char* data, size_t length);
/// Frees the pixels and the record; null is ignored.
void freeTGAImage(TGAImageInfo* info);

}  // namespace gx
