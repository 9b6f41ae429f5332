/*
 * Turns lists of cell GIDs into the XML text of map layers for tests. Data passes through three
 * steps: GIDs become little-endian bytes, the bytes are compressed if asked, and the result is
 * base64 text wrapped in a data element, which a layer element then encloses. The functions keep
 * no state between calls.
 */
#include "MapText.h"

#include <sstream>

#include "support/CompressedFixtures.h"

namespace gx::test {

std::string base64Encode(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  size_t i = 0;
  // Comparing i + 2 with the size, rather than i with size - 2, keeps empty input from wrapping
  // the unsigned subtraction.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte such as 0xff would otherwise widen
    // to -1 and overwrite the other bytes of the group.
    const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                           static_cast<uint8_t>(bytes[i + 1]) << 8 | static_cast<uint8_t>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) text += kAlphabet[(group >> shift) & 63];
  }
  if (i + 1 == bytes.size()) {
    const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes left give three characters and one pad: "Ma" becomes "TWE=", while "M" alone
    // becomes "TQ==".
    const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8;
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    text += kAlphabet[(group >> 6) & 63];
    text += "=";
  }
  return text;
}

std::string cellBytes(const std::vector<uint32_t>& gids) {
  std::string bytes;
  for (uint32_t gid : gids) {
    // GID 1 becomes the bytes 01 00 00 00, whatever the byte order of the host.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((gid >> shift) & 0xff);
  }
  return bytes;
}

std::string dataElement(const std::vector<uint32_t>& gids, LayerCompression compression) {
  const std::string bytes = cellBytes(gids);
  switch (compression) {
    case LayerCompression::Zlib:
      return "<data encoding=\"base64\" compression=\"zlib\">\n   " + base64Encode(deflateBytes(bytes)) +
             "\n  </data>";
    case LayerCompression::Gzip:
      return "<data encoding=\"base64\" compression=\"gzip\">\n   " + base64Encode(gzipBytes(bytes)) +
             "\n  </data>";
    default:
      return "<data encoding=\"base64\">\n   " + base64Encode(bytes) + "\n  </data>";
  }
}

std::string layerElement(const std::string& name, int width, int height,
                         const std::vector<uint32_t>& gids, LayerCompression compression,
                         const std::string& extra) {
  std::ostringstream text;
  // The extra text goes into the opening tag as it stands, so it must start with a space.
  text << " <layer name=\"" << name << "\" width=\"" << width << "\" height=\"" << height << "\""
       << extra << ">\n  " << dataElement(gids, compression) << "\n </layer>\n";
  return text.str();
}

}  // namespace gx::test
