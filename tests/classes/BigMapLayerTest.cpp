/*
 * Draws map layers from small generated tiles and checks which tiles get loaded, where their
 * pieces appear, what is logged and what is let go. Tests write tile files to a temporary folder,
 * build a layer from a MapDefineArgs record, visit it and compare pixels, draw calls, cached file
 * names and log lines. A solid tile's colour is made from its column and row, so one pixel tells
 * which tile lies there. A tile is cut into n x n pieces, n being texSize / spriteSize, and at
 * level 1 a piece covers a cell of twice spriteSize.
 */
#include "Classes/bigmap/BigMapLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../actions/GridActionFixture.h"
#include "../rendering/PVRTestFile.h"
#include "Classes/bigmap/CCBigMapSprite.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/nodes/CCScene.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/CompressedFixtures.h"
#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// The same colour drawFrame clears to, so a pixel equal to it was not covered by a tile.
constexpr Rgba kClear = {0, 0, 0, 255};

// Columns 0 to 5 give reds from 20 to 220. Column 6 would give 260, which the cast wraps to 4, so
// larger maps need a smaller step.
Rgba tileColor(int x, int y) {
  return {static_cast<uint8_t>(20 + 40 * x), static_cast<uint8_t>(20 + 40 * y), 200, 255};
}

/// The colour of quarter (c, r) of the quartered tile, c from the left and r from the bottom.
Rgba quarterColor(int c, int r) { return {static_cast<uint8_t>(60 + 150 * c), static_cast<uint8_t>(60 + 150 * r), 30, 255}; }

/// A CCZ-packed RGBA8888 PVR of side x side pixels; `colorAt(px, py)` with py from the top.
template <typename ColorAt>
std::string tileFile(int side, ColorAt colorAt) {
  Bytes data;
  // Rows are written from the top down, while the tests read pixels from the bottom up; colour
  // functions that depend on py have to turn it over.
  for (int py = 0; py < side; ++py) {
    for (int px = 0; px < side; ++px) {
      const Rgba c = colorAt(px, py);
      data.insert(data.end(), c.begin(), c.end());
    }
  }
  const Bytes pvr = pvrVersion3(kV3Rgba, 0x08080808, side, side, 1, data);
  return cczBytes(std::string(pvr.begin(), pvr.end()));
}

MapDefineArgs mapArgs(float texSize, float spriteSize, int totalLevel = 2) {
  MapDefineArgs args;
  args.texSize = texSize;
  args.spriteSize = spriteSize;
  args.totalLevel = totalLevel;
  return args;
}

// Counts lines and not hits: a line holding the text twice counts once.
int countLines(const std::string& output, const std::string& text) {
  int lines = 0;
  std::istringstream stream(output);
  std::string line;
  while (std::getline(stream, line)) lines += line.find(text) != std::string::npos;
  return lines;
}

class BigMapLayerTest : public GridActionFixture {
 protected:
  void SetUp() override {
    GridActionFixture::SetUp();
    // The layer asks for tiles by bare file name, so the test's folder is made the one place to
    // look.
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path()});
  }

  void TearDown() override {
    // The autorelease pool goes first because the layers in it still hold textures; the texture
    // cache is emptied after that.
    CCPoolManager::purgePoolManager();
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    // The director is shared between tests, so the factor 2 set by ConvertsTheRecord has to be
    // undone.
    CCDirector::sharedDirector()->setContentScaleFactor(1);
    GridActionFixture::TearDown();
  }

  /// Solid tiles of `side` pixels for x in [0, columns) and y in [0, rows).
  void writeSolidTiles(int side, int columns, int rows) {
    for (int x = 0; x < columns; ++x) {
      for (int y = 0; y < rows; ++y) {
        char name[64];
        // Must match what the layer asks for with the prefix "m_" at level 1: tile (3, 1) is
        // "m_01-003-001.pvr.ccz".
        std::snprintf(name, sizeof name, "m_01-%03d-%03d.pvr.ccz", x, y);
        m_folder.write(name, tileFile(side, [&](int, int) { return tileColor(x, y); }));
      }
    }
  }

  /// Clears the frame and visits the layer; returns the draw calls.
  unsigned int drawFrame(CCNode* layer) {
    gl::clearColor(0, 0, 0, 1);
    gl::clear(GL_COLOR_BUFFER_BIT);
    // The counter runs on across frames, so the draws of this visit are the difference.
    const unsigned int before = ccDrawCallCount;
    layer->visit();
    return ccDrawCallCount - before;
  }

  /// The level-1 tile files now in the texture cache.
  std::set<std::string> cachedTiles(int columns, int rows) {
    std::set<std::string> names;
    for (int x = 0; x < columns; ++x) {
      for (int y = 0; y < rows; ++y) {
        char name[64];
        std::snprintf(name, sizeof name, "m_01-%03d-%03d.pvr.ccz", x, y);
        // textureForKey looks a texture up without loading it, so asking does not change the
        // cache.
        if (CCTextureCache::sharedTextureCache()->textureForKey(name)) names.insert(name);
      }
    }
    return names;
  }

  BigMapLayer* makeLayer(const MapDefineArgs& args) {
    BigMapLayer* layer = BigMapLayer::createWithArgs(nullptr, &args);
    // ASSERT_NE cannot be used in a function that returns a value, so a failure is recorded here
    // and the caller gets null.
    EXPECT_NE(layer, nullptr);
    if (layer) layer->setResourcePrefix("m_");
    return layer;
  }

  TemporaryFolder m_folder;
};

TEST_F(BigMapLayerTest, ConvertsTheRecord) {
  CCDirector::sharedDirector()->setContentScaleFactor(2);
  MapDefineArgs args = mapArgs(512, 256, 12);
  args.upboundX = 77;
  BigMapLayer* layer = BigMapLayer::createWithArgs(nullptr, &args);
  ASSERT_NE(layer, nullptr);
  // The 12 levels asked for are capped at 8. At a content scale of 2 the pixel sizes become
  // points, 512 to 256 and 256 to 128, which leaves 256 / 128 = 2 pieces a side. upboundX passes
  // through unscaled.
  EXPECT_EQ(layer->getArgs().totalLevel, 8);
  EXPECT_FLOAT_EQ(layer->getArgs().texSize, 256);
  EXPECT_FLOAT_EQ(layer->getArgs().spriteSize, 128);
  EXPECT_EQ(layer->getArgs().maxTextureCount, 8);
  EXPECT_FLOAT_EQ(layer->getArgs().upboundX, 77);
  EXPECT_EQ(layer->getPiecesPerSide(), 2);
  EXPECT_EQ(layer->getAnchorPoint().x, 0);
  EXPECT_EQ(layer->getAnchorPoint().y, 0);
}

TEST_F(BigMapLayerTest, FileNames) {
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  layer->setResourcePrefix("map/");
  // The level is padded to two digits and the indices to three; padding is a minimum, so 1234
  // below keeps its four digits.
  EXPECT_EQ(layer->getTextureFilename(1, 12, 7), "map/01-012-007.pvr.ccz");
  layer->setResourcePrefix("t_");
  EXPECT_EQ(layer->getTextureFilename(0, 1234, 5), "t_00-1234-005.pvr.ccz");
  layer->setResourcePrefix(nullptr);
  EXPECT_EQ(layer->getTextureFilename(7, 0, 0), "07-000-000.pvr.ccz");
  layer->setResourcePrefix(std::string(300, 'p').c_str());
  // The whole name is cut at 255 characters, here already within the 300 of the prefix.
  EXPECT_EQ(layer->getTextureFilename(1, 1, 1).size(), 255u);
}

TEST_F(BigMapLayerTest, LoadingATileMakesItsPiecesAtTheirPlaces) {
  // n = 2: tile (1, 2) holds the columns 2 and 3 and the rows 4 and 5.
  m_folder.write("m_01-001-002.pvr.ccz", tileFile(64, [](int, int) { return tileColor(1, 2); }));
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  layer->loadTexture(1, 1, 2);
  for (int column = 2; column <= 3; ++column) {
    for (int row = 4; row <= 5; ++row) {
      const MapSpriteTile* piece = layer->findSpriteTile(1, column, row);
      ASSERT_NE(piece, nullptr);
      ASSERT_NE(piece->sprite, nullptr);
      // Level 1 is drawn at scale 2, so column 2 starts at 2 * 32 * 2 = 128 points and row 5 at 2
      // * 32 * 5 = 320.
      EXPECT_FLOAT_EQ(piece->sprite->getPosition().x, 2 * 32.0f * column);
      EXPECT_FLOAT_EQ(piece->sprite->getPosition().y, 2 * 32.0f * row);
      EXPECT_FLOAT_EQ(piece->sprite->getScaleX(), 2);
    }
  }
  // Column 1 belongs to tile column 1 / 2 = 0, which was not loaded.
  EXPECT_EQ(layer->findSpriteTile(1, 1, 4), nullptr);
  // Level 0 pieces are at scale 1.
  m_folder.write("m_00-000-000.pvr.ccz", tileFile(64, [](int, int) { return tileColor(0, 0); }));
  layer->loadTexture(0, 0, 0);
  ASSERT_NE(layer->findSpriteTile(0, 1, 1), nullptr);
  EXPECT_FLOAT_EQ(layer->findSpriteTile(0, 1, 1)->sprite->getPosition().x, 32);
  EXPECT_FLOAT_EQ(layer->findSpriteTile(0, 1, 1)->sprite->getScaleX(), 1);
}

TEST_F(BigMapLayerTest, PanningLoadsTheVisibleTilesAndDrawsThem) {
  // n = 1, cells of 128 points: the 256-point view covers columns and rows 0 to 2.
  writeSolidTiles(64, 6, 3);
  BigMapLayer* layer = makeLayer(mapArgs(64, 64));
  struct Step {
    float x;
    int firstColumn;
    int lastColumn;
  };
  // At x -300 the view spans the map points 300 to 556, so the columns run from 300 / 128 = 2 to
  // 556 / 128 = 4. At -128 it ends exactly on 384, the start of column 3, and that column counts
  // as visible. The repeated step checks that a view standing still loads nothing more.
  const Step steps[] = {{0, 0, 2}, {-128, 1, 3}, {-300, 2, 4}, {-300, 2, 4}, {-400, 3, 5}};
  // Grows from step to step and loses nothing: tiles that scrolled out of view are expected to
  // stay cached while the layer lives.
  std::set<std::string> expected;
  for (const Step& step : steps) {
    layer->setPosition(CCPoint(step.x, 0));
    const unsigned int draws = drawFrame(layer);
    for (int x = step.firstColumn; x <= step.lastColumn; ++x) {
      for (int y = 0; y <= 2; ++y) {
        char name[64];
        std::snprintf(name, sizeof name, "m_01-%03d-%03d.pvr.ccz", x, y);
        expected.insert(name);
      }
    }
    EXPECT_EQ(cachedTiles(6, 3), expected) << "at x " << step.x;
    // Only the cells in view are drawn.
    EXPECT_EQ(draws, static_cast<unsigned int>((step.lastColumn - step.firstColumn + 1) * 3)) << "at x " << step.x;
    for (int column = step.firstColumn; column <= step.lastColumn; ++column) {
      // Row 2 starts at 256, the upper edge of the view, so it has no pixel to read.
      for (int row = 0; row <= 1; ++row) {
        // The centre of the cell on screen. At x -300 column 2 gives -300 + 256 + 64 = 20 and is
        // read, while column 4 gives 276, outside the view, and is skipped.
        const int px = static_cast<int>(std::lround(step.x + 128 * column + 64));
        if (px < 0 || px >= 256) continue;
        EXPECT_EQ(readPixel(px, 128 * row + 64), tileColor(column, row))
            << "cell (" << column << ", " << row << ") at x " << step.x;
      }
    }
  }
}

TEST_F(BigMapLayerTest, EachPieceShowsItsOwnQuarter) {
  // n = 2, cells of 64 points; one quartered tile (0, 0), the rest missing.
  m_folder.write("m_01-000-000.pvr.ccz", tileFile(64, [](int px, int py) {
                   // py counts from the top and r from the bottom, so the upper half of the file
                   // is quarter row 1.
                   return quarterColor(px < 32 ? 0 : 1, py < 32 ? 1 : 0);
                 }));
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  drawFrame(layer);
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 2; ++r) {
      EXPECT_EQ(readPixel(64 * c + 32, 64 * r + 32), quarterColor(c, r)) << c << ", " << r;
      // The centre of each quarter of the cell shows the same colour: the whole piece is one quarter.
      EXPECT_EQ(readPixel(64 * c + 8, 64 * r + 56), quarterColor(c, r)) << c << ", " << r;
    }
  }
  // Pixel 160 lies in cell 160 / 64 = 2, which belongs to the missing tile column 1, so the clear
  // colour shows.
  EXPECT_EQ(readPixel(160, 32), kClear);
}

TEST_F(BigMapLayerTest, AMissingTileIsRequestedOncePerCell) {
  m_folder.write("m_01-000-000.pvr.ccz", tileFile(64, [](int, int) { return tileColor(0, 0); }));
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  testing::internal::CaptureStdout();
  drawFrame(layer);
  const std::string first = testing::internal::GetCapturedStdout();
  // Tile (1, 0) covers the cells (2..3, 0..1): each asks for it once, and
  // the texture cache logs the file once.
  EXPECT_EQ(countLines(first, "cannot load \"m_01-001-000.pvr.ccz\""), 1) << first;
  EXPECT_TRUE(layer->isMissingCell(2, 0));
  EXPECT_TRUE(layer->isMissingCell(3, 1));
  // Cell (1, 1) lies in tile (0, 0), which exists.
  EXPECT_FALSE(layer->isMissingCell(1, 1));
  // A fresh capture, so that the lines of the first frame are not counted again.
  testing::internal::CaptureStdout();
  drawFrame(layer);
  drawFrame(layer);
  const std::string later = testing::internal::GetCapturedStdout();
  // The layer remembers the missing cells, so two more frames ask for nothing and the log stays
  // quiet.
  EXPECT_EQ(countLines(later, "GX: "), 0) << later;
}

TEST_F(BigMapLayerTest, CellsLeftOfTheOriginAreMissing) {
  m_folder.write("m_01-000-000.pvr.ccz", tileFile(64, [](int, int) { return tileColor(0, 0); }));
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  // Shifting the map 70 points to the right brings column -1 into view, at the screen points 6 to
  // 70.
  layer->setPosition(CCPoint(70, 0));
  testing::internal::CaptureStdout();
  drawFrame(layer);
  testing::internal::GetCapturedStdout();
  // Column -1 belongs to tile column 0 (n = 2), which has no piece for it.
  EXPECT_TRUE(layer->isMissingCell(-1, 0));
  // In C++ the division -1 / 2 gives 0 and not -1, so these cells lead to an existing tile and
  // must still end up marked as missing.
  EXPECT_TRUE(layer->isMissingCell(-1, 1));
  EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey("m_01-000-000.pvr.ccz"), nullptr);
  EXPECT_EQ(readPixel(70 + 32, 32), tileColor(0, 0));
}

TEST_F(BigMapLayerTest, RefusesBadRecords) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    MapDefineArgs args;
    // The field the log line has to name. When both sizes are bad, as in "sizes 0" and "negative
    // sizes", spriteSize is the one reported.
    const char* field;
  };
  const Case cases[] = {
      {"sizes 0", mapArgs(0, 0), "spriteSize"},
      {"sprite 0", mapArgs(64, 0), "spriteSize"},
      {"NaN texture", mapArgs(nan, 32), "texSize"},
      {"NaN sprite", mapArgs(64, nan), "spriteSize"},
      {"infinite texture", mapArgs(inf, 32), "texSize"},
      {"cell below a point", mapArgs(64, 0.3f), "spriteSize"},
      {"texture below sprite", mapArgs(16, 32), "texSize"},
      {"negative sizes", mapArgs(-64, -32), "spriteSize"},
      {"too many pieces", mapArgs(1e9f, 1), "texSize"},
      {"a cell no int holds", mapArgs(4294967296.0f, 4294967296.0f), "spriteSize"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(BigMapLayer::createWithArgs(nullptr, &c.args), nullptr) << c.name;
    const std::string log = testing::internal::GetCapturedStdout();
    // Exactly one line: a record with several faults is still reported once.
    EXPECT_EQ(countLines(log, std::string("GX: BigMapLayer: ") + c.field), 1) << c.name << ": " << log;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(BigMapLayer::createWithArgs(nullptr, nullptr), nullptr);
  // A null record is refused with one log line as well, and not read.
  EXPECT_EQ(countLines(testing::internal::GetCapturedStdout(), "GX: "), 1);
}

TEST_F(BigMapLayerTest, RefusesLevelsAndTilesOutOfRange) {
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  struct Case {
    int level, x, y;
  };
  // Levels stop at 7. The last case is the largest int, where multiplying the tile index by the 2
  // pieces a side would overflow, so the range has to be checked first.
  const Case cases[] = {{8, 0, 0}, {-1, 0, 0}, {1, 65536, 0}, {1, 0, 70000}, {1, -1, 0}, {1, 2147483647, 0}};
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    layer->loadTexture(c.level, c.x, c.y);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(log, "GX: BigMapLayer"), 1) << c.level << " " << c.x << " " << c.y << ": " << log;
  }
  testing::internal::CaptureStdout();
  // A level out of range gives an empty name and a log line of its own, hence two lines for the
  // two calls.
  EXPECT_EQ(layer->getTextureFilename(8, 0, 0), "");
  EXPECT_EQ(layer->getTextureFilename(-1, 0, 0), "");
  EXPECT_EQ(countLines(testing::internal::GetCapturedStdout(), "GX: BigMapLayer"), 2);
}

TEST_F(BigMapLayerTest, ViewsOutsideTheNumberedRangeDrawNothing) {
  m_folder.write("m_01-000-000.pvr.ccz", tileFile(64, [](int, int) { return tileColor(0, 0); }));
  struct Case {
    const char* name;
    float scale;
    CCPoint position;
  };
  // At scale 1e-6 the 256-point view would span 256 million map points, or 4 million columns of
  // 64. At -1e12 the first column would be about 15.6 billion, more than an int holds.
  const Case cases[] = {
      {"scale 0", 0, CCPoint(0, 0)},
      {"tiny scale", 1e-6f, CCPoint(0, 0)},
      {"far away", 1, CCPoint(-1e12f, 0)},
      {"not finite", 1, CCPoint(std::numeric_limits<float>::infinity(), 0)},
  };
  for (const Case& c : cases) {
    // A new layer for each case, so the single log line expected over the two frames below comes
    // from this layer and shows that the complaint is not repeated.
    BigMapLayer* layer = makeLayer(mapArgs(64, 32));
    layer->setScale(c.scale);
    layer->setPosition(c.position);
    testing::internal::CaptureStdout();
    EXPECT_EQ(drawFrame(layer), 0u) << c.name;
    drawFrame(layer);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(log, "GX: "), 1) << c.name << ": " << log;
  }
}

TEST_F(BigMapLayerTest, AFlippedLayerDrawsNothingAndDoesNotComplain) {
  BigMapLayer* layer = makeLayer(mapArgs(64, 32));
  layer->setScaleY(-1);
  // With scale -1 a map point y lands at -300 - y, so the view shows just the map's y from -556 to
  // -300, below its first row. That is an ordinary empty view and no error.
  layer->setPosition(CCPoint(0, -300));
  testing::internal::CaptureStdout();
  EXPECT_EQ(drawFrame(layer), 0u);
  EXPECT_EQ(countLines(testing::internal::GetCapturedStdout(), "GX: "), 0);
}

TEST_F(BigMapLayerTest, AWorldMapMadeAnewAfterEachBattleKeepsNoTileOfTheLastOne) {
  // n = 1, cells of 128 points: the 256-point view covers 3 x 3 tiles. Each
  // visit scrolls across the 6 x 3 tiles of the world; a battle scene
  // replaces the world, and the way back makes a new world map.
  writeSolidTiles(64, 6, 3);
  CCDirector* director = CCDirector::sharedDirector();
  const auto frame = [director] {
    director->drawScene();
    // Releases the frame's autoreleased objects as the run loop would. Without it the replaced
    // scenes would stay alive and keep their tiles.
    CCPoolManager::sharedPoolManager()->pop();
  };
  // A sprite of the game's own shows one tile's picture: that one stays.
  CCSprite* badge = CCSprite::create("m_01-005-002.pvr.ccz");
  ASSERT_NE(badge, nullptr);
  // Keeps the sprite beyond the pop in the first frame; the release at the end of the test
  // balances it.
  badge->retain();
  const std::set<std::string> badgeTile = {"m_01-005-002.pvr.ccz"};
  unsigned int objectsAfterFirstBattle = 0;
  for (int visit = 0; visit < 25; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    CCScene* world = CCScene::create();
    BigMapLayer* layer = makeLayer(mapArgs(64, 64));
    world->addChild(layer);
    if (visit == 0) {
      director->runWithScene(world);
    } else {
      director->replaceScene(world);
    }
    // The three stops show the columns 0 to 2, 1 to 3 and 3 to 5, together all 6 x 3 = 18 tiles.
    for (float x : {0.0f, -200.0f, -400.0f}) {
      layer->setPosition(CCPoint(x, 0));
      frame();
    }
    EXPECT_EQ(cachedTiles(6, 3).size(), 18u) << "the player saw the whole world";
    // The swap takes effect inside drawScene, so frames must run before the cache is looked at.
    director->replaceScene(CCScene::create());
    frame();
    frame();
    EXPECT_EQ(cachedTiles(6, 3), badgeTile);
    if (visit == 0) {
      // Taken after the first round, when objects that are made once and kept already exist. The
      // 24 rounds after it must come back to exactly this number, so one leaked object per visit
      // is enough to fail.
      objectsAfterFirstBattle = CCObject::liveObjectCount();
    } else {
      EXPECT_EQ(CCObject::liveObjectCount(), objectsAfterFirstBattle);
    }
  }
  // The same pointer shows that the cache still holds the badge's own texture and not a second
  // copy loaded later.
  EXPECT_EQ(badge->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey("m_01-005-002.pvr.ccz"));
  badge->release();
}

}  // namespace
}  // namespace gx::test
