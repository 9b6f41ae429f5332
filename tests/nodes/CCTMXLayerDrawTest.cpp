/*
 * Draws tile map layers and compares the result with a plain model, a vector holding one GID with
 * its flip flags per cell, stored row by row. The fixture builds a map from XML text, renders it
 * and samples the frame, while a separate check compares the layer's atlas with the same model.
 * Tests that edit a layer make the same change in the model, then run one or both checks. The
 * model must therefore be updated along with the layer before the next check, or a correct layer
 * would be reported as wrong.
 */
#include "engine/nodes/CCTMXLayer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SpritePixels.h"
#include "ParticleFixture.h"
#include "TileMapFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/nodes/CCTMXTiledMap.h"
#include "engine/nodes/CCTMXXMLParser.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTextureAtlas.h"

namespace gx::test {
namespace {

const Rgba kBackground = {0, 0, 0, 255};
constexpr int kTile = 8;
/// Screen pixels per map pixel.
constexpr int kZoom = 4;

/// The tileset quadrant a screen quadrant of a cell shows for a GID with
/// flags: the map editors flip across the diagonal first, then
/// horizontally, then vertically, so the lookup undoes them in reverse.
int sourceQuadrant(uint32_t gid, int screenQuadrant) {
  // Quadrants count row by row from the top left: 0 and 1 on top, 2 and 3 below. For quadrant 0
  // with the horizontal and diagonal flags, (0, 0) becomes (1, 0), and the swap gives (0, 1),
  // quadrant 2. Swapping first would wrongly give quadrant 1.
  int x = screenQuadrant % 2;
  int y = screenQuadrant / 2;
  if (gid & kCCTMXTileVerticalFlag) y = 1 - y;
  if (gid & kCCTMXTileHorizontalFlag) x = 1 - x;
  if (gid & kCCTMXTileDiagonalFlag) std::swap(x, y);
  return y * 2 + x;
}

class CCTMXLayerDrawTest : public TileMapTest {
 protected:
  void SetUp() override {
    TileMapTest::SetUp();
    writeTileset("t.png");
  }

  /// A square orthogonal map of `side` cells over the 16-tile tileset.
  CCTMXTiledMap* makeMap(int side, const std::vector<uint32_t>& cells) {
    const std::string text = "<map orientation=\"orthogonal\" width=\"" + std::to_string(side) + "\" height=\"" +
                             std::to_string(side) + "\" tilewidth=\"8\" tileheight=\"8\">" +
                             "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                             "<image source=\"t.png\"/></tileset>" +
                             layerElement("ground", side, side, cells, LayerCompression::Zlib) + "</map>";
    CCTMXTiledMap* map = CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str());
    // A function that returns a value cannot use ASSERT_NE, so a null map is passed on and the
    // callers assert on it before use.
    EXPECT_NE(map, nullptr);
    // The factor cancels the content scale, so a tile covers 32 screen pixels either way. At scale
    // 2 a tile is 4 points wide and the map is scaled by 8.
    if (map) map->setScale(kZoom * CCDirector::sharedDirector()->getContentScaleFactor());
    return map;
  }

  /// Draws the map and checks every quadrant of every cell against the model.
  testing::AssertionResult drawsCells(CCTMXTiledMap* map, int side, const std::vector<uint32_t>& model) {
    beginPixelFrame(kBackground);
    map->visit();
    const std::vector<Rgba> frame = readFrame();
    const int cell = kTile * kZoom;
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const uint32_t gid = model[x + y * side];
        for (int q = 0; q < 4; ++q) {
          // Samples the middle of the quadrant, away from edges where neighbouring colours meet.
          // With 32 pixel cells, quadrant 1 of column 2 is sampled at 64 + 3 * 32 / 4 = 88.
          const int px = x * cell + (q % 2 ? 3 : 1) * cell / 4;
          // Map rows count from the top and frame rows from the bottom, so row 0 of a 4 cell map
          // starts at pixel 96, and its upper quadrants are sampled at 96 + 24 = 120.
          const int py = (side - 1 - y) * cell + (q / 2 ? 1 : 3) * cell / 4;
          // An empty cell has to show the background, which also catches a tile left behind by a
          // removal. Otherwise the flags are masked off and 1 is subtracted, since the tileset's
          // first GID is 1 while its tiles count from 0.
          const Rgba expected = gid == 0 ? kBackground
                                         : tileQuadrantColor((gid & kCCFlippedMask) - 1, sourceQuadrant(gid, q));
          if (pixelAt(frame, px, py) != expected) {
            return testing::AssertionFailure()
                   << "cell (" << x << ", " << y << ") quadrant " << q << " GID " << std::hex << gid << std::dec
                   << " shows (" << int(pixelAt(frame, px, py)[0]) << ", " << int(pixelAt(frame, px, py)[1])
                   << ", " << int(pixelAt(frame, px, py)[2]) << ")";
          }
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

/// The atlas index array is ascending, lists exactly the drawn cells, and
/// quad i covers the cell of entry i.
testing::AssertionResult atlasAgrees(CCTMXLayer* layer, int side, const std::vector<uint32_t>& model) {
  const std::vector<unsigned int>& entries = layer->getAtlasIndexArray();
  std::vector<unsigned int> drawn;
  for (int z = 0; z < side * side; ++z) {
    // Walking the cells in index order makes this list ascending, so one comparison checks both
    // which cells are drawn and their order.
    if (model[z] != 0) drawn.push_back(static_cast<unsigned int>(z));
  }
  if (entries != drawn) return testing::AssertionFailure() << "the atlas index array is not the drawn cells";
  CCTextureAtlas* atlas = layer->getTextureAtlas();
  if (atlas->getTotalQuads() != entries.size()) {
    return testing::AssertionFailure() << atlas->getTotalQuads() << " quads for " << entries.size() << " cells";
  }
  const ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ccV3F_C4B_T2F_Quad& quad = quads[i];
    // The minimum over the four corners finds the quad's lower left point whichever named corner
    // lies there.
    float minX = quad.bl.vertices.x, minY = quad.bl.vertices.y;
    for (const ccV3F_C4B_T2F* corner : {&quad.tl, &quad.tr, &quad.br}) {
      minX = std::min(minX, corner->vertices.x);
      minY = std::min(minY, corner->vertices.y);
    }
    // An entry is x + y * side, so with side 4 entry 6 is cell (2, 1).
    const CCPoint at = layer->positionAt(CCPoint(entries[i] % side, entries[i] / side));
    if (std::abs(minX - at.x) > 1e-4f || std::abs(minY - at.y) > 1e-4f) {
      return testing::AssertionFailure() << "quad " << i << " at (" << minX << ", " << minY
                                         << ") does not draw cell " << entries[i];
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(CCTMXLayerDrawTest, EachCellShowsItsTileInOneDrawCall) {
  std::vector<uint32_t> cells;
  for (uint32_t gid = 1; gid <= 16; ++gid) cells.push_back(gid);
  CCTMXTiledMap* map = makeMap(4, cells);
  ASSERT_NE(map, nullptr);
  // The counter runs on across draws, so it is reset just before the one that is measured.
  ccDrawCallCount = 0;
  EXPECT_TRUE(drawsCells(map, 4, cells));
  EXPECT_EQ(ccDrawCallCount, 1u);
}

TEST_F(CCTMXLayerDrawTest, EveryFlipCombinationShowsTheRightCorners) {
  std::vector<uint32_t> cells(16, 0);
  // The shift binds tighter than the bitwise or, so the three flag bits land in bits 29 to 31
  // above GID 6. Flags 5, for example, gives 0xA0000006. Cells 0 to 7 thus hold the eight
  // combinations.
  for (uint32_t flags = 0; flags < 8; ++flags) cells[flags] = 6 | flags << 29;
  cells[8] = 6;
  CCTMXTiledMap* map = makeMap(4, cells);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(drawsCells(map, 4, cells));
  // Reading a flipped tile keeps it flipped on screen.
  CCTMXLayer* layer = map->layerNamed("ground");
  // Asking for the tile gives the cell a sprite, and the second drawing checks that this keeps the
  // flips.
  for (int i = 0; i < 8; ++i) ASSERT_NE(layer->tileAt(CCPoint(i % 4, i / 4)), nullptr);
  EXPECT_TRUE(drawsCells(map, 4, cells));
  // A tile sprite given a new GID without flags loses its old flips.
  layer->setTileGID(7, CCPoint(3, 1));
  cells[7] = 7;
  layer->setTileGID(9, CCPoint(1, 0), kCCTMXTileVerticalFlag);
  cells[1] = 9 | kCCTMXTileVerticalFlag;
  EXPECT_TRUE(drawsCells(map, 4, cells));
}

TEST_F(CCTMXLayerDrawTest, RandomEditsKeepTheAtlasInCellOrderAndThePixelsRight) {
  constexpr int kSide = 8;
  // A fixed seed repeats the same edits on each run with the same standard library, so a failing
  // step can be reproduced.
  std::mt19937 random(28);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<uint32_t> model;
  // About one cell in three starts empty, so edits meet both empty and filled cells.
  for (int z = 0; z < kSide * kSide; ++z) model.push_back(pick(0, 2) == 0 ? 0 : static_cast<uint32_t>(pick(1, 16)));
  CCTMXTiledMap* map = makeMap(kSide, model);
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  ASSERT_TRUE(atlasAgrees(layer, kSide, model));
  for (int step = 0; step < 150; ++step) {
    const int x = pick(0, kSide - 1);
    const int y = pick(0, kSide - 1);
    const CCPoint cell(x, y);
    uint32_t& value = model[x + y * kSide];
    std::string action;
    // Two of the five values lead to setTileGID, so painting keeps pace with the two kinds of
    // removal.
    switch (pick(0, 4)) {
      case 0:
      case 1: {
        const auto gid = static_cast<uint32_t>(pick(0, 16));
        const uint32_t flags = static_cast<uint32_t>(pick(0, 7)) << 29;
        layer->setTileGID(gid, cell, flags);
        // Painting GID 0 empties the cell, and the flags passed with it are dropped.
        value = gid == 0 ? 0 : gid | flags;
        action = "setTileGID";
        break;
      }
      case 2:
        layer->removeTileAt(cell);
        value = 0;
        action = "removeTileAt";
        break;
      case 3: {
        CCSprite* sprite = layer->tileAt(cell);
        // A sprite is returned exactly for filled cells, and asking again must return the same
        // sprite instead of making another.
        EXPECT_EQ(sprite == nullptr, value == 0);
        EXPECT_EQ(layer->tileAt(cell), sprite);
        action = "tileAt";
        break;
      }
      default:
        // An empty cell has no sprite to remove, so the step then leaves both layer and model as
        // they are.
        if (CCSprite* sprite = layer->tileAt(cell)) {
          layer->removeChild(sprite, true);
          value = 0;
        }
        action = "removeChild";
        break;
    }
    // The layer reports the GID without its flags, so the model's value is masked. Checking after
    // each edit lets a failure name the step that caused it.
    ASSERT_EQ(layer->tileGIDAt(cell), value & kCCFlippedMask);
    ASSERT_TRUE(drawsCells(map, kSide, model)) << "step " << step << " " << action << " (" << x << ", " << y << ")";
    ASSERT_TRUE(atlasAgrees(layer, kSide, model)) << "step " << step << " " << action;
  }
  // Removing every child empties the cells of the tile sprites only.
  ASSERT_GT(layer->getChildrenCount(), 0u);
  CCArray* children = layer->getChildren();
  for (unsigned int i = 0; i < children->count(); ++i) {
    // A tile sprite's tag is its cell index. The tags are read before the removal, because
    // afterwards the children are gone. Cells drawn without a sprite keep their tiles in the
    // model.
    model[static_cast<CCNode*>(children->objectAtIndex(i))->getTag()] = 0;
  }
  layer->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_TRUE(atlasAgrees(layer, kSide, model));
  EXPECT_TRUE(drawsCells(map, kSide, model));
}

TEST_F(CCTMXLayerDrawTest, ChangedTilesAtContentScaleTwoShowTheirWholeTile) {
  // Set before the map is built, so the layer is laid out at this scale. Tiles of 8 pixels are
  // then 4 points wide, and four columns make 16 points.
  CCDirector::sharedDirector()->setContentScaleFactor(2);
  std::vector<uint32_t> cells = {1, 2, 3, 4, 5, 6, 0, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  CCTMXTiledMap* map = makeMap(4, cells);
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  EXPECT_EQ(layer->positionAt(CCPoint(1, 0)).x, 4);
  EXPECT_EQ(layer->getContentSize().width, 16);
  EXPECT_TRUE(drawsCells(map, 4, cells));
  layer->setTileGID(16, CCPoint(0, 0));
  // Cell (2, 1) is index 6, the one left empty above, so this adds a tile where the previous call
  // replaced one.
  layer->setTileGID(11, CCPoint(2, 1), kCCTMXTileHorizontalFlag);
  cells[0] = 16;
  cells[6] = 11 | kCCTMXTileHorizontalFlag;
  EXPECT_TRUE(drawsCells(map, 4, cells));
}

TEST_F(CCTMXLayerDrawTest, ALayerFillsOneWholeAtlasAndRefusesMore) {
  constexpr int kSide = 128;
  std::vector<uint32_t> cells(kSide * kSide, 5);
  // 128 * 128 is 16384 cells. With one empty, the layer starts at 16383 quads, and painting cell
  // 77 brings it exactly to the capacity.
  cells[77] = 0;
  CCTMXTiledMap* map = makeMap(kSide, cells);
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  EXPECT_EQ(layer->getAtlasIndexArray().size(), cells.size() - 1);
  layer->setTileGID(6, CCPoint(77, 0));
  cells[77] = 6;
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), CCTextureAtlas::kMaxCapacity);
  EXPECT_TRUE(atlasAgrees(layer, kSide, cells));
  // Removing a tile frees one quad, so the next paint must fit again without a log line.
  layer->removeTileAt(CCPoint(3, 3));
  testing::internal::CaptureStdout();
  layer->setTileGID(7, CCPoint(3, 3));
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 0);
  cells[3 + 3 * kSide] = 7;
  EXPECT_TRUE(atlasAgrees(layer, kSide, cells));
  // One row more makes 128 * 129 = 16512 filled cells, and the whole map is refused instead of
  // being drawn in part.
  std::vector<uint32_t> tooMany(kSide * kSide + kSide, 5);
  testing::internal::CaptureStdout();
  const std::string text = "<map orientation=\"orthogonal\" width=\"128\" height=\"129\" tilewidth=\"8\" "
                           "tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                           "<image source=\"t.png\"/></tileset>" +
                           layerElement("big", kSide, kSide + 1, tooMany, LayerCompression::Zlib) + "</map>";
  EXPECT_EQ(CCTMXTiledMap::createWithXML(text.c_str(), m_folder.path().c_str()), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("more than one atlas draws"), std::string::npos);
}

// A layer left empty in the map editor is painted while the game runs: the
// first tile gives it the map's tileset, and every painted cell shows its
// tile, flips included, without a log line.
TEST_F(CCTMXLayerDrawTest, AnEmptyLayerPaintedWhileTheGameRunsShowsItsTiles) {
  constexpr int kSide = 4;
  CCTMXTiledMap* map = makeMap(kSide, std::vector<uint32_t>(kSide * kSide, 0));
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  ASSERT_TRUE(layer->isEmptyLayer());
  std::vector<uint32_t> model(kSide * kSide, 0);
  std::mt19937 random(11);
  testing::internal::CaptureStdout();
  // Painted in a scattered order, one cell left empty.
  for (int z : {9, 2, 15, 0, 7, 12, 4, 14, 1, 11, 6, 3, 13, 8, 10}) {
    const uint32_t gid = 1 + random() % 16;
    const uint32_t flags = static_cast<uint32_t>(random() % 8) << 29;
    // Index 9 becomes column 1, row 2.
    layer->setTileGID(gid, CCPoint(z % kSide, z / kSide), flags);
    model[z] = gid | flags;
  }
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 0);
  ASSERT_FALSE(layer->isEmptyLayer());
  EXPECT_STREQ(layer->getTileSet()->m_name.c_str(), "t");
  EXPECT_TRUE(atlasAgrees(layer, kSide, model));
  // Tiles painted out of order must still go out in a single draw call.
  ccDrawCallCount = 0;
  EXPECT_TRUE(drawsCells(map, kSide, model));
  EXPECT_EQ(ccDrawCallCount, 1u);
}

// Filling a layer past the tiles one atlas draws: the tiles up to the
// atlas's capacity are painted, the rest refused with one line.
TEST_F(CCTMXLayerDrawTest, PaintingPastOneAtlasIsRefusedWithOneLine) {
  constexpr int kSide = 160;
  std::vector<uint32_t> model(kSide * kSide, 0);
  // One filled cell gives the layer its tileset when the map is built, so this test is about the
  // capacity alone.
  model[0] = 1;
  CCTMXTiledMap* map = makeMap(kSide, model);
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  testing::internal::CaptureStdout();
  for (int z = 0; z < kSide * kSide; ++z) {
    layer->setTileGID(1 + z % 16, CCPoint(z % kSide, z / kSide));
    // The map has 160 * 160 = 25600 cells. The first 16384 paints fill the atlas, and the model
    // stays 0 for the 9216 that are refused.
    if (z < static_cast<int>(CCTextureAtlas::kMaxCapacity)) model[z] = 1 + z % 16;
  }
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(logLines(log), 1) << log.substr(0, 400);
  EXPECT_NE(log.find("the atlas is full"), std::string::npos);
  EXPECT_EQ(layer->getTextureAtlas()->getTotalQuads(), CCTextureAtlas::kMaxCapacity);
  EXPECT_TRUE(atlasAgrees(layer, kSide, model));
}

TEST_F(CCTMXLayerDrawTest, NothingIsUploadedWhileNothingChanges) {
  std::vector<uint32_t> cells(16, 3);
  CCTMXTiledMap* map = makeMap(4, cells);
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(drawsCells(map, 4, cells));
  // Drawing has cleared the dirty mark, and another visit without edits must not set it again.
  EXPECT_FALSE(map->layerNamed("ground")->getTextureAtlas()->isDirty());
  map->visit();
  EXPECT_FALSE(map->layerNamed("ground")->getTextureAtlas()->isDirty());
}

TEST_F(CCTMXLayerDrawTest, AddChildAddsNothingAndForeignNodesAreNotRemoved) {
  CCTMXTiledMap* map = makeMap(4, std::vector<uint32_t>(16, 2));
  ASSERT_NE(map, nullptr);
  CCTMXLayer* layer = map->layerNamed("ground");
  CCSprite* stranger = CCSprite::create();
  // The sprite does not become a child, so removing it below is refused with one line and costs no
  // tile.
  layer->addChild(stranger, 0, 5);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  CCSprite* tile = layer->tileAt(CCPoint(1, 1));
  ASSERT_NE(tile, nullptr);
  testing::internal::CaptureStdout();
  layer->removeChild(stranger, true);
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 1);
  EXPECT_EQ(layer->getAtlasIndexArray().size(), 16u);
  // Removing a tile's own sprite also empties its cell, leaving 15 of the 16 entries.
  layer->removeChild(tile, true);
  EXPECT_EQ(layer->tileGIDAt(CCPoint(1, 1)), 0u);
  EXPECT_EQ(layer->getAtlasIndexArray().size(), 15u);
}

}  // namespace
}  // namespace gx::test
