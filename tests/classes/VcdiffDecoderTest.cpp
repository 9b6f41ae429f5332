// The decoder on hand-made deltas: every instruction, address mode and window
// kind it must read, and the malformed, truncated, oversized and
// wrong-dictionary deltas it must refuse.
#include <gtest/gtest.h>

#include <string>

#include "Classes/vcdiff/VcdiffDecoder.h"
#include "Classes/vcdiff/VcdiffEncoder.h"
#include "Classes/vcdiff/VcdiffFormat.h"
#include "VcdiffSampleDeltas.h"

namespace gx {
namespace {

using test::vcdiffHeader;
using test::vcdiffWindow;

// An encoder failure is recorded but does not stop the caller, which then goes on with whatever
// delta holds.
std::string encode(const std::string& dictionary, const std::string& target, bool checksum) {
  std::string delta;
  EXPECT_TRUE(VcdiffEncoder(dictionary).encode(target, checksum, delta));
  return delta;
}

// The samples are assembled byte by byte without the encoder, so a mistake shared by encoder and
// decoder cannot hide here.
TEST(VcdiffDecoderTest, DecodesHandMadeSamples) {
  for (const test::VcdiffSample& sample : test::vcdiffSamples()) {
    SCOPED_TRACE(sample.name);
    VcdiffDecoder decoder(sample.dictionary);
    std::string target;
    ASSERT_TRUE(decoder.decode(sample.delta, target)) << decoder.error();
    EXPECT_EQ(target, sample.target);
  }
}

TEST(VcdiffDecoderTest, RefusesMalformedDeltas) {
  const std::string dictionary = test::randomBytes(2000, 11);
  // 700 + 4 + 300 = 1004 bytes, so the target size takes two varint bytes, as the offsets below
  // assume.
  const std::string target = dictionary.substr(500, 700) + "tail" + dictionary.substr(0, 300);
  const std::string plain = encode(dictionary, target, false);
  const std::string checked = encode(dictionary, target, true);
  // Takes the delta by value, so each case changes a single byte of its own copy.
  const auto patched = [](std::string delta, size_t at, char value) {
    delta[at] = value;
    return delta;
  };
  // The plain delta starts: header (5), indicator, segment size (2 bytes for
  // 2000), position, encoding length (1 byte in so short a delta), target
  // size (2 bytes), delta indicator.
  ASSERT_EQ(plain[5], kVcdiffWindowSource);
  // A varint byte carries 7 bits, so a delta under 128 bytes keeps its encoding length to one
  // byte. If this failed, the offset below would point at the wrong field.
  ASSERT_LT(plain.size(), 128u);
  // Adds up to 12.
  const size_t deltaIndicatorAt = 5 + 1 + 2 + 1 + 1 + 2;
  // The dictionary does not supply "tail", so it is stored literally in the delta. Changing its
  // first letter leaves the structure valid and alters one decoded byte, which only the checksum
  // can notice.
  const size_t literalAt = checked.find("tail");
  ASSERT_NE(literalAt, std::string::npos);
  // RUN of 40 MiB: code 0, then the size as a varint.
  const std::string twoWindowRun =
      vcdiffWindow(0, 0, 0, 40 << 20, "r", std::string("\x00\x94\x80\x80\x00", 5), "");

  struct Case {
    const char* name;
    std::string dictionary;
    std::string delta;
  };
  // Patched offsets are 3 for the version, 4 for the header flags and 5 for the window flags. Code
  // 0x06 is ADD of 5 bytes, so declaring 6 or 4 must fail. 0x14 is COPY of 4 from an absolute
  // address: with a 10-byte segment, address 10 is the byte about to be written. 0x24 counts back
  // from there, and 10 - 11 falls before the start. Each 40 MiB run fits the window limit, but two
  // exceed the total. A wrong dictionary of the right length is caught only by the checksum.
  const Case cases[] = {
      {"empty", dictionary, ""},
      {"not a delta", dictionary, "plain text, not a delta"},
      {"header cut off", dictionary, plain.substr(0, 4)},
      {"unknown version", dictionary, patched(plain, 3, 0x01)},
      {"secondary compression", dictionary, patched(plain, 4, 0x01)},
      {"own code table", dictionary, patched(plain, 4, 0x02)},
      {"unknown window bits", dictionary, patched(plain, 5, 0x09)},
      {"two source segments", dictionary, patched(plain, 5, 0x03)},
      {"checksum bit in the standard format", dictionary, patched(plain, 5, 0x05)},
      {"compressed sections", dictionary, patched(plain, deltaIndicatorAt, 0x01)},
      {"declares one byte more", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0, 0, 0, 6, "hello", "\x06", "")},
      {"declares one byte less", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0, 0, 0, 4, "hello", "\x06", "")},
      {"data left over", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0, 0, 0, 5, "hello!", "\x06", "")},
      {"address left over", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0x01, 10, 0, 4, "", "\x14", std::string(2, '\0'))},
      {"copy from the current position", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0x01, 10, 0, 4, "", "\x14", "\x0A")},
      {"copy from before the start", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0x01, 10, 0, 4, "", "\x24", "\x0B")},
      {"instruction size cut off", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0x01, 10, 0, 4, "", "\x13", std::string(1, '\0'))},
      {"target segment beyond the decoded target", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0x02, 1, 0, 1, "a", "\x02", "")},
      {"window of 64 MiB and one byte", dictionary,
       vcdiffHeader(0) + vcdiffWindow(0, 0, 0, kVcdiffMaxWindowSize + 1, "", "", "")},
      {"windows of 80 MiB in all", dictionary, vcdiffHeader(0) + twoWindowRun + twoWindowRun},
      {"checksum of another target", dictionary, patched(checked, literalAt, 'T')},
      {"dictionary too short", dictionary.substr(0, 1999), plain},
      {"other dictionary, checksummed", test::randomBytes(2000, 12), checked},
  };
  for (const Case& c : cases) {
    VcdiffDecoder decoder(c.dictionary);
    // Starts non-empty to prove that a refused delta clears the output instead of leaving old or
    // partial data in it.
    std::string target = "stale";
    EXPECT_FALSE(decoder.decode(c.delta, target)) << c.name;
    EXPECT_TRUE(target.empty()) << c.name;
    EXPECT_STRNE(decoder.error(), "") << c.name;
  }
}

TEST(VcdiffDecoderTest, RefusesEveryTruncation) {
  const std::string dictionary = test::randomBytes(3000, 13);
  // Kept small enough for one window. The header gives no total size, so a cut between two windows
  // would leave a complete, shorter delta that the decoder may accept.
  const std::string target = dictionary.substr(1000) + std::string(100, 'q') + "end";
  for (const bool checksum : {false, true}) {
    const std::string delta = encode(dictionary, target, checksum);
    // Stops one byte short of the full delta, which is valid.
    for (size_t length = 0; length < delta.size(); ++length) {
      if (length == 5) continue;  // the header alone is an empty delta
      std::string decoded;
      EXPECT_FALSE(VcdiffDecoder(dictionary).decode(delta.substr(0, length), decoded))
          << "cut at " << length;
    }
  }
}

// The other side of the limit from the refused window of one byte more. In the varint, 0x20 << 21
// is 67108864, which is 64 MiB.
TEST(VcdiffDecoderTest, AcceptsAWindowOfExactly64MiB) {
  // One RUN of 64 MiB: code 0, size 0x2000000 << 1 as a varint.
  const std::string delta =
      vcdiffHeader(0) + vcdiffWindow(0, 0, 0, kVcdiffMaxWindowSize, "z",
                                     std::string("\x00\xA0\x80\x80\x00", 5), "");
  std::string target;
  VcdiffDecoder decoder("");
  ASSERT_TRUE(decoder.decode(delta, target)) << decoder.error();
  // The size is checked as well because the search below also returns npos for an empty string.
  EXPECT_EQ(target.size(), kVcdiffMaxWindowSize);
  EXPECT_EQ(target.find_first_not_of('z'), std::string::npos);
}

}  // namespace
}  // namespace gx
