/*
 * Checks the TGA reader against files built in memory: what pixels it gives for the supported
 * layouts, and what status for broken ones. Each table case passes its bytes through load, which
 * copies the status and pixels out and frees the reader's image. One more test reads from disk,
 * where a missing file gives null instead of a status.
 */
#include "engine/nodes/TGAlib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TgaFixtures.h"
#include "TileMapFixture.h"

namespace gx::test {
namespace {

struct Loaded {
  int status;
  std::vector<unsigned char> pixels;
};

Loaded load(const std::string& file) {
  // Broken data is expected to come back as an image info with an error status, so the status is
  // read without a null check.
  TGAImageInfo* info = readTGAData(reinterpret_cast<const unsigned char*>(file.data()), file.size());
  Loaded loaded{info->status, {}};
  if (info->status == TGA_OK) {
    // Pixel data is counted in whole bytes per pixel: 2 x 2 at 24 bits is 2 * 2 * 3 = 12 bytes.
    const size_t size = static_cast<size_t>(info->width) * info->height * (info->pixelDepth / 8);
    // Copied because freeTGAImage below ends the life of the buffer. On a failed read the pixels
    // stay empty.
    loaded.pixels.assign(info->imageData, info->imageData + size);
    EXPECT_EQ(info->flipped, 0);
  }
  freeTGAImage(info);
  return loaded;
}

// Four pixels stored blue, green, red: (b, g, r) = (10 i, 20 i, 30 i) for i = 1..4.
const std::vector<unsigned char> kBgr = {10, 20, 30, 20, 40, 60, 30, 60, 90, 40, 80, 120};
// The same four pixels with blue and red swapped, as the reader should hand them out.
const std::vector<unsigned char> kRgb = {30, 20, 10, 60, 40, 20, 90, 60, 30, 120, 80, 40};

TEST(TGAlibTest, PicturesLoadAsBottomUpRedGreenBlue) {
  TgaHeader topFirst;
  // Bit 5 of the descriptor says the top row is stored first. The reader must then swap the rows,
  // so pixels 3 and 4 are expected before 1 and 2.
  topFirst.descriptor = 0x20;
  TgaHeader withId;
  // The five ID bytes stand between header and pixels; a reader that did not skip them would shift
  // every colour. The colour map below checks the same with six bytes.
  withId.id = "hello";
  TgaHeader withColorMap;
  withColorMap.colorMapEntries = 2;
  TgaHeader rgba;
  rgba.depth = 32;
  TgaHeader runLength;
  // Run-length data: 0x83 repeats the next pixel 3 + 1 = 4 times and 0x02 announces 3 pixels as
  // they are, which makes the 7 of the width.
  runLength.type = 10;
  runLength.width = 7;
  runLength.height = 1;
  TgaHeader grey;
  // Grey pixels are one byte each, so there are no channels to swap and the bytes come back
  // unchanged.
  grey.type = 3;
  grey.depth = 8;
  struct Case {
    const char* name;
    std::string file;
    std::vector<unsigned char> pixels;
  } cases[] = {
      {"raw 24 bits", tgaFile({}, kBgr), kRgb},
      {"top row first", tgaFile(topFirst, kBgr), {90, 60, 30, 120, 80, 40, 30, 20, 10, 60, 40, 20}},
      {"image ID", tgaFile(withId, kBgr), kRgb},
      {"colour map", tgaFile(withColorMap, kBgr), kRgb},
      {"raw 32 bits", tgaFile(rgba, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
       {3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}},
      {"repeat and raw packets",
       tgaFile(runLength, {0x83, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
      {"grey", tgaFile(grey, {1, 2, 3, 4}), {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    const Loaded loaded = load(c.file);
    EXPECT_EQ(loaded.status, TGA_OK) << c.name;
    EXPECT_EQ(loaded.pixels, c.pixels) << c.name;
  }
}

TEST(TGAlibTest, MalformedPicturesFailWithTheirStatus) {
  TgaHeader runLength;
  // The default 2 x 2 picture has 4 pixels: packet 0x84 repeats 5, one too many, and in the
  // truncated case 0x01 asks for 2 raw pixels where only 2 bytes remain.
  runLength.type = 10;
  TgaHeader deep;
  deep.depth = 64;
  deep.type = 10;
  TgaHeader negative;
  // Written as the bytes FE FF, which is -2 when read as a signed 16-bit number.
  negative.width = -2;
  TgaHeader empty;
  empty.height = 0;
  TgaHeader indexed;
  indexed.type = 1;
  TgaHeader other;
  other.type = 11;
  TgaHeader huge;
  // The largest signed 16-bit size: 32767 * 32767 * 3 bytes is over 3.2 billion, more than a
  // signed 32-bit int holds, while the body has only a few bytes.
  huge.width = huge.height = 32767;
  TgaHeader hugeRunLength = huge;
  hugeRunLength.type = 10;
  TgaHeader longId;
  // Header and ID would take 18 + 200 = 218 bytes; the case cuts the file to 100, inside the ID.
  longId.id = std::string(200, 'i');
  struct Case {
    const char* name;
    std::string file;
    int status;
  } cases[] = {
      {"short header", std::string(10, '\0'), TGA_ERROR_MEMORY},
      {"short raw pixels", tgaFile({}, {1, 2, 3, 4, 5, 6}), TGA_ERROR_READING_FILE},
      {"run past the picture", tgaFile(runLength, {0x84, 1, 2, 3}), TGA_ERROR_READING_FILE},
      {"truncated run length", tgaFile(runLength, {0x81, 1, 2, 3, 0x01, 4, 5}), TGA_ERROR_READING_FILE},
      {"64 bits", tgaFile(deep, std::vector<unsigned char>(64, 0x7f)), TGA_ERROR_READING_FILE},
      {"negative width", tgaFile(negative, kBgr), TGA_ERROR_READING_FILE},
      {"zero height", tgaFile(empty, kBgr), TGA_ERROR_READING_FILE},
      {"colour mapped", tgaFile(indexed, kBgr), TGA_ERROR_INDEXED_COLOR},
      {"other type", tgaFile(other, kBgr), TGA_ERROR_COMPRESSED_FILE},
      {"huge raw picture, little data", tgaFile(huge, kBgr), TGA_ERROR_READING_FILE},
      {"huge run-length picture, little data", tgaFile(hugeRunLength, {0xff, 1, 2, 3}), TGA_ERROR_READING_FILE},
      {"ID past the end", tgaFile(longId, {}).substr(0, 100), TGA_ERROR_READING_FILE},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.file).status, c.status) << c.name;
}

TEST(TGAlibTest, FilesThatCannotBeReadGiveNull) {
  TemporaryFolder folder;
  const std::string path = folder.write("map.tga", tgaFile({}, kBgr));
  TGAImageInfo* info = readTGAFile(path.c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->status, TGA_OK);
  EXPECT_EQ(info->width, 2);
  freeTGAImage(info);
  testing::internal::CaptureStdout();
  EXPECT_EQ(readTGAFile((folder / "none.tga").c_str()), nullptr);
  // The captured text is dropped: capturing only keeps the expected complaint out of the test
  // output.
  testing::internal::GetCapturedStdout();
  // Passes by not crashing: freeing null must do nothing.
  freeTGAImage(nullptr);
}

}  // namespace
}  // namespace gx::test
