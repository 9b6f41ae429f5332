#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {
namespace test {

/// `size` bytes of a fixed pseudo-random sequence chosen by `seed`.
std::string randomBytes(size_t size, uint32_t seed);

/// A dictionary and a target to encode against it. `maxDeltaSize` bounds the
/// size of a useful delta (0: no bound).
struct VcdiffPair {
  const char* name;
  std::string dictionary;
  std::string target;
  size_t maxDeltaSize;
};

/// Pairs from empty to 1 MiB: block-size edges, edited copies of the
/// dictionary, unrelated data and a self-repeating target.
std::vector<VcdiffPair> vcdiffPairs();

/// A delta assembled by hand, with its dictionary and the target it decodes
/// to, reaching what our encoder never writes.
struct VcdiffSample {
  const char* name;
  std::string dictionary;
  std::string delta;
  std::string target;
};

/// Samples covering RUN, every address mode, paired instruction codes,
/// windows whose source segment is part of the dictionary or of the target
/// decoded so far, several windows, empty windows, and extended-format
/// windows with checksums and interleaved sections.
std::vector<VcdiffSample> vcdiffSamples();

/// One window as bytes: `indicator`, the source segment when the indicator
/// names one, then the delta encoding with the section lengths computed.
/// `checksum` is written when the indicator has the checksum bit.
std::string vcdiffWindow(uint8_t indicator, uint64_t segmentSize, uint64_t segmentPosition,
                         uint64_t targetSize, const std::string& data,
                         const std::string& instructions, const std::string& addresses,
                         uint32_t checksum = 0);

/// The five header bytes of a delta of `version` (0 or 'S').
std::string vcdiffHeader(uint8_t version);

}  // namespace test
}  // namespace gx
