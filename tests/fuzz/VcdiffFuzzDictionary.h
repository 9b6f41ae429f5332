#pragma once

#include <cstdint>
#include <string>

namespace gx {
namespace test {

/// The dictionary every fuzzed delta decodes against, and that the seed
/// deltas are made from: 32 KiB of text-like and pseudo-random bytes.
inline const std::string& vcdiffFuzzDictionary() {
  static const std::string dictionary = [] {
    std::string bytes;
    while (bytes.size() < 16 * 1024) bytes += "map tile 17 of level 3: grass, water, stone; ";
    uint32_t state = 12345;
    while (bytes.size() < 32 * 1024) {
      state = state * 1664525u + 1013904223u;
      bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
  }();
  return dictionary;
}

}  // namespace test
}  // namespace gx
