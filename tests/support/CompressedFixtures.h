#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gx::test {

/// bytes compressed as a zlib stream (windowBits 15) or a gzip stream (31).
inline std::string deflateBytes(const std::string& bytes, int windowBits = 15) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline std::string gzipBytes(const std::string& bytes) { return deflateBytes(bytes, 31); }

/// Bytes that compress well yet are not all alike: i -> (i * 7) mod 251.
inline std::string patternBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7) % 251);
  return bytes;
}

/// A CCZ container: 16-byte big-endian header and a zlib payload. The
/// length field is the content's size unless claimedLength is given.
inline std::string cczBytes(const std::string& content, const char signature[4] = "CCZ!",
                            uint16_t compressionType = 0, uint16_t version = 2,
                            int64_t claimedLength = -1) {
  const uint32_t length = claimedLength >= 0 ? static_cast<uint32_t>(claimedLength)
                                             : static_cast<uint32_t>(content.size());
  std::string file(signature, 4);
  file += static_cast<char>(compressionType >> 8);
  file += static_cast<char>(compressionType & 0xff);
  file += static_cast<char>(version >> 8);
  file += static_cast<char>(version & 0xff);
  file += std::string(4, '\0');
  for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>((length >> shift) & 0xff);
  return file + deflateBytes(content);
}

/// The test key of enciphered containers (never the application's own).
constexpr unsigned int kTestKey[4] = {0x01234567u, 0x89abcdefu, 0xfedcba98u, 0x76543210u};

/// The test initial block: word i is i * 2654435761 (mod 2^32).
inline std::vector<unsigned int> testKeyBlock() {
  std::vector<unsigned int> block(1024);
  for (unsigned int i = 0; i < block.size(); ++i) block[i] = i * 2654435761u;
  return block;
}

}  // namespace gx::test
