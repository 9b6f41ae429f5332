/*
 * Builds small TGA maps and a tileset, loads them into a CCTileMapAtlas and checks its quads, its
 * cell reads and the pixels it draws. The fixture writes the tileset before a test runs, and a map
 * has to be written before the create call that names it. The drawing tests keep a vector of
 * expected reds beside the node and change both together, so that drawsItems can compare the
 * vector with the frame. Refusals are judged by a null result or by what reaches stdout.
 */
#include "engine/nodes/CCTileMapAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpritePixels.h"
#include "ParticleFixture.h"
#include "TileMapFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/TGAlib.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx::test {
namespace {

const Rgba kBackground = {0, 0, 0, 255};

/// A raw TGA of `width` x `height` cells from bottom-up red values, with
/// green and blue derived from the position, at 24 or 32 bits.
std::string mapImage(int width, int height, const std::vector<int>& reds, int depth = 24) {
  std::string file(18, '\0');
  file[2] = 2;
  // Only the low byte of the 16-bit width and height is set, so a map made here is at most 255
  // cells a side.
  file[12] = static_cast<char>(width);
  file[14] = static_cast<char>(height);
  file[16] = static_cast<char>(depth);
  for (size_t i = 0; i < reds.size(); ++i) {
    file += static_cast<char>(i + 100);  // blue
    file += static_cast<char>(i + 50);   // green
    file += static_cast<char>(reds[i]);
    if (depth == 32) file += '\xff';
  }
  return file;
}

class CCTileMapAtlasTest : public TileMapTest {
 protected:
  void SetUp() override {
    TileMapTest::SetUp();
    // Eight 16-pixel items, four a row.
    write("items.png", tilesetPng(4, 2, 16));
  }

  /// Draws the node at twice its size and checks the top-left quadrant of
  /// each cell: the item of its red value, or nothing.
  testing::AssertionResult drawsItems(CCTileMapAtlas* atlas, int width, int height, const std::vector<int>& reds) {
    beginPixelFrame(kBackground);
    atlas->setScale(2);
    // Nearest sampling keeps neighbouring items from blending at the doubled size, so colours can
    // be compared exactly.
    atlas->getTexture()->setAliasTexParameters();
    atlas->visit();
    const std::vector<Rgba> frame = readFrame();
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int red = reds[x + y * width];
        const Rgba expected = red == 0 ? kBackground : tileQuadrantColor(red, 0);
        // A doubled 16-pixel cell covers 32 pixels and y counts upwards, so the offset (8, 24) is
        // the middle of the top-left quadrant.
        const Rgba& actual = pixelAt(frame, x * 32 + 8, y * 32 + 24);
        if (actual != expected) {
          return testing::AssertionFailure() << "cell (" << x << ", " << y << ") red " << red << " shows ("
                                             << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ")";
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

TEST_F(CCTileMapAtlasTest, CellsDrawTheirItemsColumnByColumn) {
  std::vector<int> reds = {1, 0, 2, 0, 3, 0};
  write("map.tga", mapImage(3, 2, reds));
  CCTileMapAtlas* atlas = CCTileMapAtlas::create("items.png", "map.tga", 16, 16);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getContentSize().width, 48);
  EXPECT_EQ(atlas->getContentSize().height, 32);
  CCTextureAtlas* quads = atlas->getTextureAtlas();
  // Cells of red 0 get no quad: three of the six cells are filled.
  ASSERT_EQ(quads->getTotalQuads(), 3u);
  // Column by column: (0, 0), (1, 1), (2, 0).
  EXPECT_EQ(quads->getQuads()[1].bl.vertices.x, 16);
  EXPECT_EQ(quads->getQuads()[1].bl.vertices.y, 16);
  EXPECT_EQ(quads->getQuads()[2].bl.vertices.x, 32);
  EXPECT_TRUE(drawsItems(atlas, 3, 2, reds));
  const ccColor3B tile = atlas->tileAt(CCPoint(1, 1));
  EXPECT_EQ(tile.r, 3);
  EXPECT_EQ(tile.g, 54);
  EXPECT_EQ(tile.b, 104);

  // An item of the second texture row, changed in place.
  atlas->setTile(ccc3(6, 0, 0), CCPoint(0, 0));
  reds[0] = 6;
  EXPECT_EQ(quads->getTotalQuads(), 3u);
  EXPECT_TRUE(drawsItems(atlas, 3, 2, reds));
  // Red 0 hides the cell, which can be filled again.
  atlas->setTile(ccc3(0, 0, 0), CCPoint(2, 0));
  reds[2] = 0;
  EXPECT_TRUE(drawsItems(atlas, 3, 2, reds));
  // The cell was filled when the map was loaded, so it still has a quad to reuse;
  // RefusedMapsAndCells covers a cell that was empty then.
  atlas->setTile(ccc3(5, 0, 0), CCPoint(2, 0));
  reds[2] = 5;
  EXPECT_TRUE(drawsItems(atlas, 3, 2, reds));
  EXPECT_EQ(atlas->tileAt(CCPoint(2, 0)).r, 5);
}

TEST_F(CCTileMapAtlasTest, ThirtyTwoBitMapsReadAtTheirOwnStride) {
  const std::vector<int> reds = {4, 7, 0, 1};
  write("map32.tga", mapImage(2, 2, reds, 32));
  CCTileMapAtlas* atlas = CCTileMapAtlas::create("items.png", "map32.tga", 16, 16);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 3u);
  EXPECT_TRUE(drawsItems(atlas, 2, 2, reds));
  // Cell (1, 1) is pixel 3, so its green is 3 + 50. Read three bytes a pixel, its green would come
  // from data byte 10, which is the red of pixel 2, a 0.
  EXPECT_EQ(atlas->tileAt(CCPoint(1, 1)).g, 53);
}

TEST_F(CCTileMapAtlasTest, RefusedMapsAndCells) {
  // A complete 2 x 2 greyscale image with all four pixel bytes present, so its depth is the one
  // reason to refuse it.
  std::string grey(18, '\0');
  grey[2] = 3;
  grey[12] = grey[14] = 2;
  grey[16] = 8;
  grey += std::string(4, '\x01');
  write("grey.tga", grey);
  write("short.tga", mapImage(3, 2, {1, 2}));
  write("map.tga", mapImage(2, 1, {1, 0}));
  const struct {
    const char* file;
    const char* says;
  } refusals[] = {{"grey.tga", "has 8 bits per pixel; only 24- and 32-bit"},
                  {"short.tga", "cannot be read: its header or pixel data is short or malformed"},
                  {"none.tga", "cannot be read: the file cannot be opened"}};
  for (const auto& bad : refusals) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(CCTileMapAtlas::create("items.png", bad.file, 16, 16), nullptr) << bad.file;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find(std::string("CCTileMapAtlas: map image \"") + bad.file + "\" " + bad.says), std::string::npos)
        << log;
  }
  testing::internal::CaptureStdout();
  // The map is valid here, so the null result comes from the missing texture; the capture keeps
  // the expected message out of the test's output.
  EXPECT_EQ(CCTileMapAtlas::create("missing.png", "map.tga", 16, 16), nullptr);
  testing::internal::GetCapturedStdout();

  CCTileMapAtlas* atlas = CCTileMapAtlas::create("items.png", "map.tga", 16, 16);
  ASSERT_NE(atlas, nullptr);
  // True when the call logs exactly one line, so both a silent refusal and a repeated message
  // fail.
  auto refusedOnce = [](auto call) {
    testing::internal::CaptureStdout();
    call();
    return logLines(testing::internal::GetCapturedStdout()) == 1;
  };
  // Inside the map, but red 0 at load, so there is no quad to show an item with.
  EXPECT_TRUE(refusedOnce([&] { atlas->setTile(ccc3(2, 0, 0), CCPoint(1, 0)); }));
  EXPECT_EQ(atlas->tileAt(CCPoint(1, 0)).r, 0);
  EXPECT_TRUE(refusedOnce([&] { atlas->setTile(ccc3(2, 0, 0), CCPoint(2, 0)); }));
  EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(atlas->tileAt(CCPoint(0, -1)).r, 0); }));
  atlas->releaseMap();
  EXPECT_TRUE(refusedOnce([&] { atlas->setTile(ccc3(2, 0, 0), CCPoint(0, 0)); }));
  EXPECT_TRUE(refusedOnce([&] { EXPECT_EQ(atlas->tileAt(CCPoint(0, 0)).r, 0); }));
  // Releasing the map ends reading and changing cells, but the quad already built stays.
  EXPECT_EQ(atlas->getTextureAtlas()->getTotalQuads(), 1u);
  // A replaced map image is freed by the node.
  auto* image = new TGAImageInfo();
  atlas->setTileMapImage(image);
  atlas->setTileMapImage(new TGAImageInfo());
}

}  // namespace
}  // namespace gx::test
