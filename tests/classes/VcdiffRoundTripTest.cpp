// Our encoder's deltas decode to the target with our decoder, with and
// without the checksum, and are small where the target resembles the
// dictionary or repeats itself.
#include <gtest/gtest.h>

#include <string>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffEncoder.h"
#include "Classes/vcdiff/VcdiffFormat.h"
#include "VcdiffSampleDeltas.h"

namespace gx {
namespace {

TEST(VcdiffRoundTripTest, EveryPairDecodesToItsTarget) {
  for (const test::VcdiffPair& pair : test::vcdiffPairs()) {
    for (const bool checksum : {false, true}) {
      SCOPED_TRACE(std::string(pair.name) + (checksum ? ", checksum" : ""));
      std::string delta;
      ASSERT_TRUE(VcdiffEncoder(pair.dictionary).encode(pair.target, checksum, delta));
      // The plain header needs an explicit length, as its literal ends in a zero byte that would
      // otherwise be dropped.
      const std::string header = checksum ? "\xD6\xC3\xC4\x53" : std::string("\xD6\xC3\xC4\0", 4);
      ASSERT_EQ(delta.substr(0, 5), header + '\0');
      if (pair.target.empty()) {
        EXPECT_EQ(delta.size(), 5u) << "an empty target has no window";
      } else {
        const uint8_t indicator = static_cast<uint8_t>(delta[5]);
        EXPECT_EQ(indicator & kVcdiffWindowChecksum, checksum ? kVcdiffWindowChecksum : 0);
        // The source flag is expected whenever there is a dictionary, even for the pair whose
        // target shares nothing with it.
        EXPECT_EQ(indicator & kVcdiffWindowSource, pair.dictionary.empty() ? 0 : kVcdiffWindowSource);
      }
      // Zero means that the pair sets no size limit.
      if (pair.maxDeltaSize > 0) {
        EXPECT_LE(delta.size(), pair.maxDeltaSize);
      }

      VcdiffDecoder decoder(pair.dictionary);
      std::string target = "stale";
      ASSERT_TRUE(decoder.decode(delta, target)) << decoder.error();
      // Compared with == so that a mismatch in a target of about 1 MiB prints its size, not its
      // bytes.
      EXPECT_TRUE(target == pair.target) << "decoded " << target.size() << " bytes";
    }
  }
}

TEST(VcdiffRoundTripTest, EncoderRefusesATargetNoDecoderAccepts) {
  std::string delta = "stale";
  // One byte over the largest target allowed; the encoder must also clear what delta held before.
  const std::string target(kVcdiffMaxTargetSize + 1, 'a');
  EXPECT_FALSE(VcdiffEncoder("").encode(target, false, delta));
  EXPECT_TRUE(delta.empty());
}

}  // namespace
}  // namespace gx
