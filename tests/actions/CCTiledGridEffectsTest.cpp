/*
 * Checks effects that move, shrink or hide the tiles of a grid. A test starts an effect on a node
 * of its own through start, calls update with a progress from 0 to 1 and compares the resulting
 * tiles with originalTile, which still gives their undisturbed corners. Some expectations come
 * from the tile order an effect drew at its start, so that order is read after start and before
 * the comparison. The fade factors are also checked directly, without a grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "GridActionFixture.h"
#include "engine/actions/CCActionTiledGrid.h"

namespace gx::test {
namespace {

class CCTiledGridEffectsTest : public GridActionFixture {
 protected:
  CCTiledGrid3D* start(CCTiledGrid3DAction* effect) {
    CCNode* node = CCNode::create();
    effect->startWithTarget(node);
    return tiled(node);
  }
};

// Reads the quad as 12 floats, three coordinates for each of four corners. A tile counts as off
// when they are zero throughout, which collapses it into a single point.
bool isOff(const ccQuad3& q) {
  const auto* f = reinterpret_cast<const float*>(&q);
  return std::all_of(f, f + 12, [](float v) { return v == 0; });
}

// Compares exactly, without a tolerance: an untouched tile has to keep its very values.
bool same(const ccQuad3& a, const ccQuad3& b) {
  return std::equal(reinterpret_cast<const float*>(&a), reinterpret_cast<const float*>(&a) + 12,
                    reinterpret_cast<const float*>(&b));
}

// A sorted tile order equal to this list is a permutation: no tile is missing and none occurs
// twice.
std::vector<unsigned int> identity(unsigned int n) {
  std::vector<unsigned int> order(n);
  std::iota(order.begin(), order.end(), 0u);
  return order;
}

TEST_F(CCTiledGridEffectsTest, TurnOffTurnsTilesOffInItsSeededOrder) {
  CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(2, 2), 42);
  CCTiledGrid3D* grid = start(turnOff);
  std::vector<unsigned int> order = turnOff->getTileOrder();
  std::vector<unsigned int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, identity(4));

  // Tiles are numbered column by column, so with two rows tile 3 is column 3 / 2 = 1, row 3 % 2 =
  // 1.
  auto tileAt = [](unsigned int k) { return CCPoint(k / 2, k % 2); };
  for (const float t : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    turnOff->update(t);
    // At t = 0.5 this is 4 * 0.5 = 2: the first two tiles of the order are off and the other two
    // still stand as they were.
    const unsigned int off = static_cast<unsigned int>(4 * t);
    for (unsigned int i = 0; i < 4; ++i) {
      const CCPoint p = tileAt(order[i]);
      if (i < off) {
        EXPECT_TRUE(isOff(grid->tile(p)));
      } else {
        EXPECT_TRUE(same(grid->tile(p), grid->originalTile(p)));
      }
    }
  }

  CCTurnOffTiles* again = CCTurnOffTiles::create(1, CCSize(2, 2), 42);
  start(again);
  EXPECT_EQ(again->getTileOrder(), order);
}

// The storage addresses are taken after the first start, when the orders have been filled. They
// stay equal if a restart refills the same vectors; a newly allocated vector would normally show
// another address.
TEST_F(CCTiledGridEffectsTest, ARestartReusesTheOrderStorage) {
  CCTurnOffTiles* turnOff = CCTurnOffTiles::create(1, CCSize(8, 8), 3);
  CCShuffleTiles* shuffle = CCShuffleTiles::create(1, CCSize(8, 8), 3);
  CCNode* node = CCNode::create();
  turnOff->startWithTarget(node);
  shuffle->startWithTarget(node);
  const unsigned int* turnOffOrder = turnOff->getTileOrder().data();
  const unsigned int* shuffleOrder = shuffle->getTileOrder().data();
  for (int run = 0; run < 3; ++run) {
    turnOff->startWithTarget(node);
    shuffle->startWithTarget(node);
  }
  EXPECT_EQ(turnOff->getTileOrder().data(), turnOffOrder);
  EXPECT_EQ(shuffle->getTileOrder().data(), shuffleOrder);
}

TEST_F(CCTiledGridEffectsTest, ShuffleSlidesEveryTileInWholeUnitsToAPermutedPlace) {
  CCShuffleTiles* shuffle = CCShuffleTiles::create(1, CCSize(4, 3), 5);
  CCTiledGrid3D* grid = start(shuffle);
  std::vector<unsigned int> sorted = shuffle->getTileOrder();
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted, identity(12));

  shuffle->update(1);
  const CCPoint step = grid->getStep();
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) {
      // With three rows, tile (x, y) has number x * 3 + y, and k is the number of the place it
      // goes to. For tile (0, 0) and k = 5 that is column 1, row 2, so the delta is (1, 2) in
      // tiles, not in pixels.
      const unsigned int k = shuffle->getTileOrder()[x * 3 + y];
      const CCSize delta = shuffle->getDelta(CCPoint(x, y));
      // The casts to int come before the subtraction, because k is unsigned and a move to the left
      // or down would wrap around.
      EXPECT_EQ(delta.width, static_cast<float>(static_cast<int>(k / 3) - x));
      EXPECT_EQ(delta.height, static_cast<float>(static_cast<int>(k % 3) - y));
      const ccQuad3 moved = grid->tile(CCPoint(x, y));
      const ccQuad3 from = grid->originalTile(CCPoint(x, y));
      EXPECT_EQ(moved.bl.x, from.bl.x + std::trunc(delta.width * step.x));
      EXPECT_EQ(moved.tr.y, from.tr.y + std::trunc(delta.height * step.y));
      // The tile lands where the tile it was swapped with began, short of
      // it by the truncation (less than one unit; the step is 256 / 3 high).
      const ccQuad3 there = grid->originalTile(CCPoint(k / 3, k % 3));
      EXPECT_EQ(moved.bl.x, there.bl.x);
      EXPECT_GT(moved.bl.y - there.bl.y, -1.0f);
      EXPECT_LT(moved.bl.y - there.bl.y, 1.0f);
    }
}

// The factor is a ratio to the sixth power, with the sweep's front at the grid size times t. For
// tr, tile (1, 2) at 0.5 gives (1 + 2) / (2 + 2) = 3/4. For bl the front runs back with 1 - t and
// the ratio is turned over: (3, 3) at 0.5 gives 4/6. up and down use the row alone, as in 3/4 and
// 2/3. Where the divisor would be 0, as for tr at t = 0, the factor is 1.
TEST_F(CCTiledGridEffectsTest, FadeOutFactorsSweepInTheirDirection) {
  const CCSize size(4, 4);
  CCFadeOutTRTiles* tr = CCFadeOutTRTiles::create(1, size);
  CCFadeOutBLTiles* bl = CCFadeOutBLTiles::create(1, size);
  CCFadeOutUpTiles* up = CCFadeOutUpTiles::create(1, size);
  CCFadeOutDownTiles* down = CCFadeOutDownTiles::create(1, size);
  struct Case {
    // The four effects share this pointer type, yet each must answer with the rule of its own
    // class.
    CCFadeOutTRTiles* effect;
    CCPoint tile;
    float t;
    float factor;
  } const cases[] = {
      {tr, CCPoint(3, 3), 0, 1},
      {tr, CCPoint(0, 0), 1, 0},
      {tr, CCPoint(3, 3), 1, std::pow(6.0f / 8, 6)},
      {tr, CCPoint(1, 2), 0.5f, std::pow(3.0f / 4, 6)},
      {bl, CCPoint(0, 0), 1, 1},
      {bl, CCPoint(2, 2), 0.5f, 1},
      {bl, CCPoint(3, 3), 0.5f, std::pow(4.0f / 6, 6)},
      {up, CCPoint(2, 0), 0.1f, 0},
      {up, CCPoint(0, 3), 1, std::pow(3.0f / 4, 6)},
      {down, CCPoint(1, 0), 1, 1},
      {down, CCPoint(0, 3), 0.5f, std::pow(2.0f / 3, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tile.x << "," << c.tile.y << " at " << c.t);
    EXPECT_FLOAT_EQ(c.effect->tileFadeFactor(c.tile, c.t), c.factor);
  }

  CCTiledGrid3D* grid = start(tr);
  tr->update(1);
  EXPECT_TRUE(isOff(grid->tile(CCPoint(0, 0))));
  const float f = std::pow(6.0f / 8, 6);
  const ccQuad3 shrunk = grid->tile(CCPoint(3, 3));
  const ccQuad3 whole = grid->originalTile(CCPoint(3, 3));
  const CCPoint step = grid->getStep();
  // A shrinking tile keeps its centre: each edge moves inwards by half of what is lost. Here f is
  // about 0.178, so an edge moves by about 0.41 of a step.
  EXPECT_FLOAT_EQ(shrunk.bl.x, whole.bl.x + (1 - f) * step.x / 2);
  EXPECT_FLOAT_EQ(shrunk.tr.y, whole.tr.y - (1 - f) * step.y / 2);

  CCTiledGrid3D* upGrid = start(up);
  up->update(1);
  const ccQuad3 row = upGrid->tile(CCPoint(0, 3));
  const ccQuad3 rowWhole = upGrid->originalTile(CCPoint(0, 3));
  const float g = std::pow(3.0f / 4, 6);
  // The upward fade squeezes a tile in height alone, so its left edge stays exactly where it was.
  EXPECT_EQ(row.bl.x, rowWhole.bl.x);
  EXPECT_FLOAT_EQ(row.bl.y, rowWhole.bl.y + (1 - g) * upGrid->getStep().y / 2);
  EXPECT_TRUE(isOff(upGrid->tile(CCPoint(2, 0))));
}

TEST_F(CCTiledGridEffectsTest, WaveTilesStayFlatAndJumpTilesAlternate) {
  CCWavesTiles3D* waves = CCWavesTiles3D::create(1, CCSize(3, 3), 1, 10);
  CCTiledGrid3D* grid = start(waves);
  waves->update(0.3f);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) {
      const ccQuad3 q = grid->tile(CCPoint(x, y));
      const ccQuad3 o = grid->originalTile(CCPoint(x, y));
      // The height comes from the tile's undisturbed lower left corner, and the four corners share
      // it; that keeps the tile flat while neighbouring tiles differ.
      const float z = std::sin(0.3f * 3.1415927f * 2 + (o.bl.y + o.bl.x) * 0.01f) * 10;
      EXPECT_NEAR(q.bl.z, z, 1e-5f);
      EXPECT_EQ(q.br.z, q.bl.z);
      EXPECT_EQ(q.tl.z, q.bl.z);
      EXPECT_EQ(q.tr.z, q.bl.z);
    }

  CCJumpTiles3D* jumps = CCJumpTiles3D::create(1, CCSize(2, 2), 1, 5);
  CCTiledGrid3D* jumping = start(jumps);
  jumps->update(0.25f);
  // sin(pi / 2) x 5 for even tiles, sin(1.5 pi) x 5 for odd ones; float pi
  // leaves an error far below 1e-5.
  EXPECT_NEAR(jumping->tile(CCPoint(0, 0)).tr.z, 5, 1e-5f);
  // Even and odd refer to x + y, as on a chessboard: (1, 1) moves with (0, 0), against (0, 1) and
  // (1, 0).
  EXPECT_NEAR(jumping->tile(CCPoint(1, 1)).bl.z, 5, 1e-5f);
  EXPECT_NEAR(jumping->tile(CCPoint(0, 1)).tl.z, -5, 1e-5f);
  EXPECT_NEAR(jumping->tile(CCPoint(1, 0)).br.z, -5, 1e-5f);
}

TEST_F(CCTiledGridEffectsTest, SplitsSlideAlternateRowsAndColumnsByTheWindow) {
  CCSplitRows* rows = CCSplitRows::create(1, 3);
  CCTiledGrid3D* grid = start(rows);
  rows->update(1);
  const float width = CCDirector::sharedDirector()->getWinSizeInPixels().width;
  for (int y = 0; y < 3; ++y) {
    // At full progress a row has moved by one whole window width, even rows to the left and odd
    // ones to the right.
    const float expected = grid->originalTile(CCPoint(0, y)).bl.x + (y % 2 ? width : -width);
    EXPECT_EQ(grid->tile(CCPoint(0, y)).bl.x, expected);
  }
  CCSplitCols* cols = CCSplitCols::create(1, 2);
  CCTiledGrid3D* colGrid = start(cols);
  cols->update(0.5f);
  const float height = CCDirector::sharedDirector()->getWinSizeInPixels().height;
  // Half the progress gives half the window height, with the two columns moving in opposite
  // directions.
  EXPECT_EQ(colGrid->tile(CCPoint(0, 0)).tl.y, colGrid->originalTile(CCPoint(0, 0)).tl.y - height / 2);
  EXPECT_EQ(colGrid->tile(CCPoint(1, 0)).tl.y, colGrid->originalTile(CCPoint(1, 0)).tl.y + height / 2);
}

TEST_F(CCTiledGridEffectsTest, ShakyTilesStayInRangeAndShatterOnce) {
  for (const int range : {0, 2}) {
    SCOPED_TRACE(range);
    CCShakyTiles3D* shaky = CCShakyTiles3D::create(1, CCSize(3, 3), range, true);
    CCTiledGrid3D* grid = start(shaky);
    shaky->update(0.5f);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) {
        const ccQuad3 q = grid->tile(CCPoint(x, y));
        const ccQuad3 o = grid->originalTile(CCPoint(x, y));
        const auto* a = reinterpret_cast<const float*>(&q);
        const auto* b = reinterpret_cast<const float*>(&o);
        for (int k = 0; k < 12; ++k) {
          EXPECT_GE(a[k] - b[k], -range);
          // Offsets run from -range to range - 1, so -2 to 1 for a range of 2. A range of 0 needs
          // its own bound, since range - 1 would lie below the lower limit; there the tile must
          // not move at all.
          EXPECT_LE(a[k] - b[k], range == 0 ? 0 : range - 1);
        }
      }
  }
  CCShatteredTiles3D* shattered = CCShatteredTiles3D::create(1, CCSize(3, 3), 4, false);
  CCTiledGrid3D* grid = start(shattered);
  shattered->update(0.1f);
  // This is a copy of the quad, so the second update cannot alter it. The offsets are drawn at the
  // first update and must then hold, whatever the progress.
  const ccQuad3 first = grid->tile(CCPoint(1, 1));
  shattered->update(0.9f);
  EXPECT_TRUE(same(grid->tile(CCPoint(1, 1)), first));
}

}  // namespace
}  // namespace gx::test
