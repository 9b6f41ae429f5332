/*
 * Builds TGA files in memory from a few header fields and a body, so tests can make both valid and
 * broken pictures. Nothing checks that the body fits the header.
 */
#pragma once

#include <string>
#include <vector>

namespace gx::test {

/// The header fields of a TGA file written by `tgaFile`.
struct TgaHeader {
  unsigned char type = 2;
  int width = 2;
  int height = 2;
  unsigned char depth = 24;
  // Zero means the bottom row comes first.
  unsigned char descriptor = 0;
  std::string id;
  /// Colour map entries of 24 bits.
  int colorMapEntries = 0;
};

inline std::string tgaFile(const TgaHeader& h, const std::vector<unsigned char>& body) {
  std::string file(18, '\0');
  // The length is a single byte, so an ID may have at most 255 characters.
  file[0] = static_cast<char>(h.id.size());
  file[1] = static_cast<char>(h.colorMapEntries > 0 ? 1 : 0);
  file[2] = static_cast<char>(h.type);
  file[5] = static_cast<char>(h.colorMapEntries & 0xff);
  file[6] = static_cast<char>(h.colorMapEntries >> 8);
  file[7] = static_cast<char>(h.colorMapEntries > 0 ? 24 : 0);
  // Sizes are stored low byte first: 32767 becomes FF 7F.
  file[12] = static_cast<char>(h.width & 0xff);
  file[13] = static_cast<char>((h.width >> 8) & 0xff);
  file[14] = static_cast<char>(h.height & 0xff);
  file[15] = static_cast<char>((h.height >> 8) & 0xff);
  file[16] = static_cast<char>(h.depth);
  file[17] = static_cast<char>(h.descriptor);
  file += h.id;
  // Filler of three bytes per entry, which a reader of unmapped pixels has to skip.
  file += std::string(static_cast<size_t>(h.colorMapEntries) * 3, '\x7f');
  file.append(body.begin(), body.end());
  return file;
}

}  // namespace gx::test
