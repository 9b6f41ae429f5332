/*
 * Tests the PVR parser on files built in memory, with both header versions. The tests pass each
 * file to parse, which calls parsePVRFile and records the outcome as plain values: success, error
 * text, and the length and file offset of each level. The expected offsets count from the 52-byte
 * header the builders write. A version 2 file implies its number of levels by its data length,
 * while a version 3 file states it. A refused file must give an error text and no levels.
 */
#include "engine/rendering/PVRFileParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PVRTestFile.h"

namespace gx {
namespace {

using test::Bytes;
using test::pvrVersion2;
using test::pvrVersion3;

struct Parsed {
  bool ok = false;
  PVRFileLayout layout;
  std::string error;
  std::vector<uint32_t> lengths;
  std::vector<size_t> offsets;
};

// Level addresses point into `file`, so they are turned into offsets from its start. Tests often
// pass a temporary, so once this has returned use the offsets, not the addresses kept in the
// layout. A refused file is expected to report no levels, which leaves both lists empty.
Parsed parse(const Bytes& file, PVRSupport support = PVRSupport()) {
  Parsed p;
  p.ok = parsePVRFile(file.data(), file.size(), support, p.layout, p.error);
  for (unsigned i = 0; i < p.layout.numberOfMipmaps; ++i) {
    p.lengths.push_back(p.layout.mipmaps[i].length);
    p.offsets.push_back(static_cast<size_t>(p.layout.mipmaps[i].address - file.data()));
  }
  return p;
}

TEST(PVRFileParserTest, Version2LevelsFollowFromTheDataLength) {
  // PVRTC 4 bits: every level is at least 2 x 2 blocks of 4 x 4 pixels.
  const Parsed pvrtc = parse(pvrVersion2(0x19, 8, 8, Bytes(96, 1), 1));
  ASSERT_TRUE(pvrtc.ok) << pvrtc.error;
  EXPECT_EQ(pvrtc.layout.format->pixelFormat, kCCTexture2DPixelFormat_PVRTC4);
  EXPECT_TRUE(pvrtc.layout.format->compressed);
  // 8 x 8 pixels are 2 x 2 blocks of 8 bytes, 32 in all. The 4 x 4 and 2 x 2 levels would fit in
  // one block but are raised to the minimum, so they take 32 as well. That uses up the 96 bytes,
  // so no fourth level follows.
  EXPECT_EQ(pvrtc.lengths, (std::vector<uint32_t>{32, 32, 32}));
  EXPECT_EQ(pvrtc.offsets, (std::vector<size_t>{52, 84, 116}));

  // Uncompressed levels count pixels only: 8 x 2 RGBA8888 goes 8x2, 4x1, 2x1, 1x1.
  const Parsed rgba = parse(pvrVersion2(0x12, 8, 2, Bytes(64 + 16 + 8 + 4, 1), 0xFF));
  ASSERT_TRUE(rgba.ok) << rgba.error;
  // A side that reaches 1 stays there while the other goes on halving: 8 * 2 * 4 = 64 bytes, then
  // 4 * 1 * 4 = 16.
  EXPECT_EQ(rgba.lengths, (std::vector<uint32_t>{64, 16, 8, 4}));
  EXPECT_EQ(rgba.layout.width, 8u);
  EXPECT_EQ(rgba.layout.height, 2u);

  // A 1-pixel-wide A8 chain: 1x4, 1x2, 1x1.
  const Parsed thin = parse(pvrVersion2(0x1B, 1, 4, Bytes(4 + 2 + 1, 1)));
  ASSERT_TRUE(thin.ok) << thin.error;
  EXPECT_EQ(thin.lengths, (std::vector<uint32_t>{4, 2, 1}));
}

TEST(PVRFileParserTest, FormatsMapToTheirEngineFormats) {
  struct Case {
    const char* name;
    Bytes file;
    CCTexture2DPixelFormat format;
    GLenum type;
    bool hasAlpha;
  };
  // Each file holds one 2 x 2 level, so its data is four pixels: 8 bytes at 16 bits per pixel, 12
  // at 24 bits. The alpha flag does not follow from the pixel format alone: RGB565 is expected
  // with it under a version 2 alpha mask and without it in version 3.
  const Case cases[] = {
      {"v2 RGBA4444", pvrVersion2(0x10, 2, 2, Bytes(8, 0), 0xF), kCCTexture2DPixelFormat_RGBA4444,
       GL_UNSIGNED_SHORT_4_4_4_4, true},
      {"v2 RGBA5551", pvrVersion2(0x11, 2, 2, Bytes(8, 0), 1), kCCTexture2DPixelFormat_RGB5A1,
       GL_UNSIGNED_SHORT_5_5_5_1, true},
      // The version 2 alpha flag is the header's alpha mask.
      {"v2 RGB565 with alpha mask", pvrVersion2(0x13, 2, 2, Bytes(8, 0), 1),
       kCCTexture2DPixelFormat_RGB565, GL_UNSIGNED_SHORT_5_6_5, true},
      {"v2 RGB888", pvrVersion2(0x15, 2, 2, Bytes(12, 0)), kCCTexture2DPixelFormat_RGB888,
       GL_UNSIGNED_BYTE, false},
      {"v2 I8", pvrVersion2(0x16, 2, 2, Bytes(4, 0)), kCCTexture2DPixelFormat_I8,
       GL_UNSIGNED_BYTE, false},
      {"v2 AI88", pvrVersion2(0x17, 2, 2, Bytes(8, 0), 1), kCCTexture2DPixelFormat_AI88,
       GL_UNSIGNED_BYTE, true},
      {"v3 RGBA8888", pvrVersion3(test::kV3Rgba, 0x08080808, 2, 2, 1, Bytes(16, 0)),
       kCCTexture2DPixelFormat_RGBA8888, GL_UNSIGNED_BYTE, true},
      {"v3 RGBA4444", pvrVersion3(test::kV3Rgba, 0x04040404, 2, 2, 1, Bytes(8, 0)),
       kCCTexture2DPixelFormat_RGBA4444, GL_UNSIGNED_SHORT_4_4_4_4, true},
      {"v3 RGB565", pvrVersion3(test::kV3Rgb, 0x00050605, 2, 2, 1, Bytes(8, 0)),
       kCCTexture2DPixelFormat_RGB565, GL_UNSIGNED_SHORT_5_6_5, false},
      {"v3 A8", pvrVersion3(test::kV3A, 8, 2, 2, 1, Bytes(4, 0)), kCCTexture2DPixelFormat_A8,
       GL_UNSIGNED_BYTE, false},
      {"v3 LA88", pvrVersion3(test::kV3La, 0x0808, 2, 2, 1, Bytes(8, 0)),
       kCCTexture2DPixelFormat_AI88, GL_UNSIGNED_BYTE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = parse(c.file);
    // A failure here ends the whole test, so the format pointer is not followed for a refused
    // file.
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.layout.format->pixelFormat, c.format);
    EXPECT_EQ(p.layout.format->type, c.type);
    EXPECT_EQ(p.layout.hasAlpha, c.hasAlpha);
    EXPECT_EQ(p.layout.numberOfMipmaps, 1u);
  }
}

TEST(PVRFileParserTest, Version3LevelsStartAfterTheMetadata) {
  const Bytes file = pvrVersion3(test::kV3Rgba, 0x08080808, 4, 4, 3, Bytes(64 + 16 + 4, 1), 12);
  const Parsed p = parse(file);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.lengths, (std::vector<uint32_t>{64, 16, 4}));
  // The 52-byte header and 12 bytes of metadata put level 0 at 64; adding 64 and then 16 bytes
  // gives 128 and 144.
  EXPECT_EQ(p.offsets, (std::vector<size_t>{64, 128, 144}));
}

TEST(PVRFileParserTest, MalformedFilesAreRejected) {
  const Bytes good = pvrVersion2(0x12, 2, 2, Bytes(16, 1));
  struct Case {
    const char* name;
    Bytes file;
    PVRSupport support;
  };
  // Several cases lie one step past a limit: a claimed length of 17 with 16 bytes present, 3 bytes
  // left where the 1 x 1 second level needs 4, and 17 one-byte levels against a maximum of 16. In
  // the huge case, 32-bit arithmetic would wrap 0xFFFFFFFF * 0xFFFFFFFF * 4 to 4 bytes, which
  // would seem to fit in the 16 given.
  const Case cases[] = {
      {"empty", Bytes(), {}},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 47), {}},
      {"version 2 tag cut short", Bytes(good.begin(), good.begin() + 51), {}},
      {"unknown version 2 format", pvrVersion2(0x14, 2, 2, Bytes(16, 1)), {}},
      {"version 2 without data", pvrVersion2(0x12, 2, 2, Bytes()), {}},
      {"version 2 data length past the end", pvrVersion2(0x12, 2, 2, Bytes(16, 1), 0, 17), {}},
      {"version 2 last level short", pvrVersion2(0x12, 2, 2, Bytes(16 + 3, 1)), {}},
      {"version 2 more than 16 levels", pvrVersion2(0x1B, 1, 1, Bytes(17, 1)), {}},
      {"version 2 zero width", pvrVersion2(0x12, 0, 2, Bytes(16, 1)), {}},
      {"version 2 BGRA without support", pvrVersion2(0x1A, 2, 2, Bytes(16, 1)), {}},
      {"version 2 NPOT without support", pvrVersion2(0x12, 3, 2, Bytes(24, 1)), {false, false}},
      {"version 3 unknown format", pvrVersion3(0x12345678, 0x08080808, 2, 2, 1, Bytes(16, 1)), {}},
      {"version 3 PVRTC", pvrVersion3(2, 0, 8, 8, 1, Bytes(32, 1)), {}},
      {"version 3 no levels", pvrVersion3(test::kV3Rgba, 0x08080808, 2, 2, 0, Bytes(16, 1)), {}},
      {"version 3 more than 16 levels",
       pvrVersion3(test::kV3A, 8, 1, 1, 17, Bytes(17, 1)), {}},
      {"version 3 levels past the data",
       pvrVersion3(test::kV3Rgba, 0x08080808, 2, 2, 2, Bytes(16, 1)), {}},
      {"version 3 level 0 short", pvrVersion3(test::kV3Rgba, 0x08080808, 2, 2, 1, Bytes(15, 1)),
       {}},
      {"version 3 metadata past the end",
       pvrVersion3(test::kV3Rgba, 0x08080808, 2, 2, 1, Bytes(), 1000, 16), {}},
      {"version 3 BGRA without support",
       pvrVersion3(test::kV3Bgra, 0x08080808, 2, 2, 1, Bytes(16, 1)), {}},
      {"version 3 huge size", pvrVersion3(test::kV3Rgba, 0x08080808, 0xFFFFFFFF, 0xFFFFFFFF, 1,
                                          Bytes(16, 1)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = parse(c.file, c.support);
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.error.empty());
    EXPECT_EQ(p.layout.numberOfMipmaps, 0u);
  }
  // What the GPU offers makes the difference.
  EXPECT_TRUE(parse(pvrVersion2(0x1A, 2, 2, Bytes(16, 1)), {true, true}).ok);
  // The same 3 x 2 file is refused above with both support flags false. Here the default support
  // applies, which allows this size but, as the BGRA cases above show, not BGRA.
  EXPECT_TRUE(parse(pvrVersion2(0x12, 3, 2, Bytes(24, 1))).ok);
}

}  // namespace
}  // namespace gx
