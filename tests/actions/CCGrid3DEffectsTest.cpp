/*
 * Checks the meshes that the 3D grid effects compute. A test starts an effect on a node, which
 * gives the node its grid, then overwrites chosen original vertices with round coordinates, calls
 * update with a hand-picked progress and compares the resulting vertices with values worked out by
 * hand. Since the grid exists only once the effect has started, setOriginal has to follow the
 * start and precede the update. The later tests look at grid size, random offsets, ownership of a
 * reference node and reversal.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "GridActionFixture.h"
#include "engine/actions/CCActionGrid3D.h"
#include "engine/actions/CCReverseTime.h"

namespace gx::test {
namespace {

// Values reach a few hundred units; single-precision sines and roots of
// such arguments are good to a few units in the last place (about 1e-4 at
// 512), so 1e-3 bounds them with margin.
constexpr float kTolerance = 1e-3f;

class CCGrid3DEffectsTest : public GridActionFixture {
 protected:
  /// Starts `effect` on a new node and returns the node's grid.
  CCGrid3D* start(CCGrid3DAction* effect, CCNode* node = CCNode::create()) {
    // The default argument is evaluated at each call, so effects started without an explicit node
    // do not share a grid.
    effect->startWithTarget(node);
    return grid3D(node);
  }
};

void expectVertex(const ccVertex3F& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, kTolerance);
  EXPECT_NEAR(v.y, y, kTolerance);
  EXPECT_NEAR(v.z, z, kTolerance);
}

TEST_F(CCGrid3DEffectsTest, Waves3DLiftsByTheSineOfPhaseAndPosition) {
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 2, 10);
  CCGrid3D* grid = start(waves);
  // The coordinates enter the phase as 0.01 x (100 + 100) = 2, which gives the sin 2 below.
  setOriginal(grid, 1, 1, ccVertex3F{100, 100, 0});
  waves->update(0);
  expectVertex(grid->vertex(CCPoint(1, 1)), 100, 100, 9.0929743f);  // sin 2 x 10
  // Two waves add 2 x 2 pi x 0.25 = pi to the phase, which flips the sign of the lift.
  waves->update(0.25f);
  expectVertex(grid->vertex(CCPoint(1, 1)), 100, 100, -9.0929743f);  // sin(pi + 2) x 10
  // The rate scales the amplitude: 10 x 0.5 x sin 2 = 4.546.
  waves->setAmplitudeRate(0.5f);
  waves->update(0);
  expectVertex(grid->vertex(CCPoint(1, 1)), 100, 100, 4.5464871f);
}

TEST_F(CCGrid3DEffectsTest, RippleMovesOnlyVerticesInsideItsRadius) {
  CCRipple3D* ripple = CCRipple3D::create(1, CCSize(2, 2), CCPoint(0, 0), 100, 1, 10);
  CCGrid3D* grid = start(ripple);
  // The distance from the centre is 90, which leaves e = 100 - 90 = 10 inside the radius.
  setOriginal(grid, 1, 1, ccVertex3F{0, 90, 0});
  // The distance is sqrt(3600 + 6400) = 100, exactly the radius, where the falloff (0 / 100)^2 has
  // reached zero.
  setOriginal(grid, 1, 2, ccVertex3F{60, 80, 0});
  ripple->update(0);
  // e = 10: sin(1) x 10 x (10 / 100)^2.
  expectVertex(grid->vertex(CCPoint(1, 1)), 0, 90, 0.0841471f);
  expectVertex(grid->vertex(CCPoint(1, 2)), 60, 80, 0);
  // Half of one wave adds pi to the phase, so the same lift comes back with the opposite sign.
  ripple->update(0.5f);
  expectVertex(grid->vertex(CCPoint(1, 1)), 0, 90, -0.0841471f);
}

TEST_F(CCGrid3DEffectsTest, LiquidWobblesInnerVerticesAndKeepsTheBorder) {
  CCLiquid* liquid = CCLiquid::create(1, CCSize(2, 2), 1, 10);
  CCGrid3D* grid = start(liquid);
  // Each axis takes its phase from its own coordinate: 0.01 x 50 = 0.5 for x and 0.01 x 100 = 1
  // for y.
  setOriginal(grid, 1, 1, ccVertex3F{50, 100, 0});
  liquid->update(0.25f);
  // Phase pi / 2: cos(0.5) x 10 and cos(1) x 10.
  expectVertex(grid->vertex(CCPoint(1, 1)), 50 + 8.7758256f, 100 + 5.4030231f, 0);
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j) {
      // On a 2 x 2 grid (1, 1) is the sole inner vertex; the other eight lie on the border and
      // must equal their originals.
      if (i == 1 && j == 1) continue;
      const ccVertex3F o = grid->originalVertex(CCPoint(i, j));
      expectVertex(grid->vertex(CCPoint(i, j)), o.x, o.y, o.z);
    }
}

TEST_F(CCGrid3DEffectsTest, TwirlTurnsByDistanceFromTheGridCentre) {
  CCTwirl* twirl = CCTwirl::create(1, CCSize(2, 2), CCPoint(0, 0), 1, 10);
  CCGrid3D* grid = start(twirl);
  // Both vertices get the same coordinates, so a different result can come only from their grid
  // indices: (2, 2) is sqrt 2 steps from the middle index (1, 1).
  setOriginal(grid, 2, 2, ccVertex3F{100, 0, 0});
  setOriginal(grid, 1, 1, ccVertex3F{100, 0, 0});
  twirl->update(0.25f);
  // r = sqrt 2, cos(pi / 2 + pi / 2) = -1, amplitude x 0.1 = 1: a = -sqrt 2.
  const double a = -std::sqrt(2.0);
  expectVertex(grid->vertex(CCPoint(2, 2)), static_cast<float>(100 * std::cos(a)),
               static_cast<float>(-100 * std::sin(a)), 0);
  // The centre vertex has r = 0 and stays.
  expectVertex(grid->vertex(CCPoint(1, 1)), 100, 0, 0);
}

TEST_F(CCGrid3DEffectsTest, LensRecomputesOnlyAfterAPositionChange) {
  // The strength is left at its initial value, which the expected bulge below takes as 0.7.
  CCLens3D* lens = CCLens3D::create(1, CCSize(2, 2), CCPoint(0, 0), 100);
  CCGrid3D* grid = start(lens);
  setOriginal(grid, 1, 1, ccVertex3F{50, 0, 0});
  setOriginal(grid, 0, 0, ccVertex3F{0, 0, 0});
  lens->update(0);
  // p = 0.5: n = 0.5^0.7 x 100, z = n x 0.7.
  const float bulge = static_cast<float>(std::pow(0.5, 0.7) * 100 * 0.7);
  expectVertex(grid->vertex(CCPoint(1, 1)), 50, 0, bulge);
  expectVertex(grid->vertex(CCPoint(0, 0)), 0, 0, 0);  // at the centre: unchanged

  // A marker that no lens formula yields here: it survives exactly as long as update leaves the
  // mesh alone.
  grid->setVertex(CCPoint(1, 1), ccVertex3F{1, 2, 3});
  lens->update(0.5f);
  // Neither a new strength nor setting the position it already has triggers a recomputation, so
  // the marker must still be there after the update.
  lens->setLensEffect(1);
  lens->setPosition(CCPoint(0, 0));
  lens->update(0.6f);
  expectVertex(grid->vertex(CCPoint(1, 1)), 1, 2, 3);

  // A real move triggers the recomputation, and the strength of 1 set earlier takes effect with
  // it: p = 1 - 0.7071 = 0.2929, so z is about 29.29.
  lens->setPosition(CCPoint(0, 50));
  lens->update(0.7f);
  // d = sqrt(5000): p = 1 - d / 100, z = p^1 x 100 x 1.
  const float p = static_cast<float>(1 - std::sqrt(5000.0) / 100);
  expectVertex(grid->vertex(CCPoint(1, 1)), 50, 0, p * 100);
}

TEST_F(CCGrid3DEffectsTest, WavesScaleWithTheTargetAndFollowAReferenceNode) {
  CCNode* parent = CCNode::create();
  CCNode* node = CCNode::create();
  // A scale of 2 doubles the amplitude from 10 to 20 and halves the phase that comes from the
  // position.
  node->setScale(2);
  parent->addChild(node);
  CCWaves* scaled = CCWaves::create(1, CCSize(2, 2), 1, 10, true, true);
  CCGrid3D* grid = start(scaled, node);
  setOriginal(grid, 1, 1, ccVertex3F{0, 100, 0});
  scaled->update(0);
  // x += 20 sin(-1 / 2); y += 20 sin(-0.01 x_new / 2).
  const double x = 20 * std::sin(-0.5);
  // The vertical wave reads x after the horizontal wave has moved it, so the order of the two
  // steps shows in the result.
  const double y = 100 + 20 * std::sin(-0.01 * x / 2);
  expectVertex(grid->vertex(CCPoint(1, 1)), static_cast<float>(x), static_cast<float>(y), 0);

  CCNode* reference = CCNode::create();
  // Phases are measured from this node: y gives 0.01 x (140 - 40) = 1 and x counts from 30. Its
  // scale is 1, so the amplitude stays 10.
  reference->setPosition(CCPoint(30, 40));
  CCWaves* following = CCWaves::create(1, CCSize(2, 2), 1, 10, true, true, reference);
  // One reference belongs to the autorelease pool and one to the effect.
  EXPECT_EQ(reference->retainCount(), 2u);
  CCGrid3D* other = start(following);
  setOriginal(other, 1, 1, ccVertex3F{30, 140, 0});
  following->update(0);
  const double rx = 30 + 10 * std::sin(-1.0);
  const double ry = 140 + 10 * std::sin(-0.01 * (rx - 30));
  expectVertex(other->vertex(CCPoint(1, 1)), static_cast<float>(rx), static_cast<float>(ry), 0);
}

TEST_F(CCGrid3DEffectsTest, FlipsTurnThePictureAboutTheirAxis) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "flip y" : "flip x");
    CCGrid3DAction* flip = vertical ? static_cast<CCGrid3DAction*>(CCFlipY3D::create(1))
                                    : CCFlipX3D::create(1);
    CCGrid3D* grid = start(flip);
    // In a one by one grid the vertex (1, 1) is the corner opposite the origin, so its coordinate
    // is the full extent along the flip.
    const ccVertex3F far = grid->originalVertex(CCPoint(1, 1));
    const float extent = vertical ? far.y : far.x;
    auto along = [&](const CCPoint& p) {
      const ccVertex3F v = grid->vertex(p);
      return vertical ? v.y : v.x;
    };
    // a and b (x), a and c (y) lead; the others trail.
    const CCPoint lead[2] = {CCPoint(0, 0), vertical ? CCPoint(1, 0) : CCPoint(0, 1)};
    const CCPoint trail[2] = {CCPoint(1, 1), vertical ? CCPoint(0, 1) : CCPoint(1, 0)};
    flip->update(0);
    for (const CCPoint& p : lead) EXPECT_NEAR(along(p), 0, kTolerance);
    for (const CCPoint& p : trail) EXPECT_NEAR(along(p), extent, kTolerance);
    for (const CCPoint& p : lead) EXPECT_EQ(grid->vertex(p).z, 0);
    flip->update(0.5f);
    // Halfway, the edges have moved by extent x (1 - cos(pi / 4)). An extent of 256 gives a shift
    // of about 75 and a lift of 64.
    const float shift = extent - std::cos(static_cast<float>(M_PI) / 4) * extent;
    const float lift = std::floor(extent * 0.25f);
    for (const CCPoint& p : lead) {
      EXPECT_NEAR(along(p), shift, kTolerance);
      EXPECT_EQ(grid->vertex(p).z, lift);
    }
    // The trailing edge mirrors the leading one: it moves inwards by the same shift and sinks by
    // the same lift.
    for (const CCPoint& p : trail) {
      EXPECT_NEAR(along(p), extent - shift, kTolerance);
      EXPECT_EQ(grid->vertex(p).z, -lift);
    }
    // At the end the two edges have changed places, which shows the picture mirrored.
    flip->update(1);
    for (const CCPoint& p : lead) EXPECT_NEAR(along(p), extent, kTolerance);
    for (const CCPoint& p : trail) EXPECT_NEAR(along(p), 0, kTolerance);
  }
}

TEST_F(CCGrid3DEffectsTest, FlipsTakeOnlyAOneByOneGrid) {
  EXPECT_EQ(CCFlipX3D::create(1)->getGridSize().width, 1);
  // A copy keeps working: it is initialised through the same size check.
  auto* copy = static_cast<CCFlipY3D*>(CCFlipY3D::create(2)->copy());
  EXPECT_EQ(copy->getDuration(), 2);
  EXPECT_EQ(copy->getGridSize().height, 1);
  // copy() hands over a reference that the caller has to release.
  copy->release();
}

TEST_F(CCGrid3DEffectsTest, PageTurnIsFlatAtTheStartAndFiniteAtTheEnd) {
  CCPageTurn3D* turn = CCPageTurn3D::create(1, CCSize(4, 4));
  CCGrid3D* grid = start(turn);
  // Both values leave ay at -100, because its quadratic term counts only the progress past 0.25.
  for (const float t : {0.0f, 0.25f}) {
    turn->update(t);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j) {
        const ccVertex3F o = grid->originalVertex(CCPoint(i, j));
        const ccVertex3F v = grid->vertex(CCPoint(i, j));
        if (t == 0) {
          expectVertex(v, o.x, o.y, 0.5f);
        } else if (i == 0) {
          // On the page's spine (x = 0) nothing curls while ay is -100.
          expectVertex(v, 0, o.y, 0.5f);
        }
      }
  }
  // ay ends at -381.25. For x = 0 the radius is y + 381.25, so vertices on the spine keep their y
  // while the others fold onto x = 0. A NaN would fail too, since EXPECT_NEAR rejects it.
  turn->update(1);
  // ay = -100 - 500 x 0.75^2; the curl's limit is (0, R + ay, 0.5).
  const double ay = -100 - 500 * 0.75 * 0.75;
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const ccVertex3F o = grid->originalVertex(CCPoint(i, j));
      const double radius = std::hypot(o.x, o.y - ay);
      expectVertex(grid->vertex(CCPoint(i, j)), 0, static_cast<float>(radius + ay), 0.5f);
    }
}

TEST_F(CCGrid3DEffectsTest, ShakingStaysInsideItsRangeAndARangeOfZeroHoldsStill) {
  // Ranges below 1 must hold still. INT_MAX is included because an offset can take twice the range
  // of values, and that count does not fit an int.
  struct Case {
    int range;
    bool shakeZ;
  } const cases[] = {{0, true}, {-3, true}, {3, false}, {3, true}, {INT_MAX, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    CCShaky3D* shaky = CCShaky3D::create(1, CCSize(3, 3), c.range, c.shakeZ);
    CCGrid3D* grid = start(shaky);
    shaky->update(0.5f);
    const double bound = c.range < 1 ? 0 : c.range;
    for (int i = 0; i <= 3; ++i)
      for (int j = 0; j <= 3; ++j) {
        const ccVertex3F o = grid->originalVertex(CCPoint(i, j));
        const ccVertex3F v = grid->vertex(CCPoint(i, j));
        // Subtracting in double keeps the difference from being rounded a second time.
        const double offsets[3] = {double(v.x) - o.x, double(v.y) - o.y, double(v.z) - o.z};
        for (int k = 0; k < 3; ++k) {
          const double limit = k == 2 && !c.shakeZ ? 0 : bound;
          // Floats of INT_MAX size round to a multiple of 256.
          const double slack = c.range == INT_MAX ? 512 : 0;
          // The interval is half open: a range of 3 allows the offsets -3 to 2.
          EXPECT_LE(offsets[k], (limit > 0 ? limit - 1 : 0) + slack);
          EXPECT_GE(offsets[k], -limit - slack);
          // Offsets are whole numbers, but at INT_MAX size the float sum may be rounded, so only
          // small ranges are checked for it.
          if (c.range < 1000) {
            EXPECT_EQ(offsets[k], std::floor(offsets[k]));
          }
        }
      }
  }
}

TEST_F(CCGrid3DEffectsTest, AWavesEffectKeepsItsReferenceNodeAlive) {
  CCNode* reference = CCNode::create();
  CCWaves* waves = CCWaves::create(1, CCSize(2, 2), 1, 10, true, false, reference);
  // Without this reference the purge below would destroy the effect as well, as the pool holds the
  // only other one.
  waves->retain();
  CCPoolManager::purgePoolManager();  // the frame ends: only the effect holds the node
  EXPECT_EQ(reference->retainCount(), 1u);
  // The target is created after the purge, which would otherwise have taken it away.
  CCNode* node = CCNode::create();
  waves->startWithTarget(node);
  waves->update(0.5f);  // reads the reference node
  waves->release();
}

TEST_F(CCGrid3DEffectsTest, TheReverseOfAnEffectPlaysItBackwards) {
  CCWaves3D* waves = CCWaves3D::create(1, CCSize(2, 2), 2, 10);
  auto* reversed = dynamic_cast<CCReverseTime*>(waves->reverse());
  ASSERT_NE(reversed, nullptr);
  CCNode* node = CCNode::create();
  reversed->startWithTarget(node);
  // The grid appears when the wrapped effect starts, so the original can be set only now.
  setOriginal(grid3D(node), 1, 1, ccVertex3F{100, 100, 0});
  reversed->update(1);  // the effect at t = 0
  expectVertex(grid3D(node)->vertex(CCPoint(1, 1)), 100, 100, 9.0929743f);
}

}  // namespace
}  // namespace gx::test
