#include <gtest/gtest.h>

#include <vector>

#include "PixelTextures.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/rendering/CCSprite.h"

namespace gx::test {
namespace {

const Rgba kBackground = {0, 0, 0, 255};
const Rgba kWhite = {255, 255, 255, 255};

class CCSpriteCullingTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  }

  struct Counts {
    unsigned int draws, tests;
  };
  /// Draw calls and visibility tests of one visit.
  static Counts visitOf(CCNode* node) {
    beginPixelFrame(kBackground);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    const unsigned int draws = ccDrawCallCount;
    const unsigned int tests = ccVisibilityTestCount;
    node->visit();
    return {ccDrawCallCount - draws, ccVisibilityTestCount - tests};
  }
};

TEST_F(CCSpriteCullingTest, SpritesOutsideTheWindowAreNotDrawn) {
  CCSprite* sprite = solidSprite(0, 50, 100, 100, kWhite);
  struct Case {
    float x;
    bool forced;
    unsigned int draws, tests;
  } const cases[] = {
      {-100.5f, false, 0, 1},  // wholly left of x = 0
      {-100, false, 1, 1},     // its right edge touches x = 0
      {50, false, 1, 1},      {256.5f, false, 0, 1},
      {-500, true, 1, 0},  // forced into view: no test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    sprite->setPosition(CCPoint(c.x, 50));
    sprite->setForceInView(c.forced);
    const Counts counts = visitOf(sprite);
    EXPECT_EQ(counts.draws, c.draws);
    EXPECT_EQ(counts.tests, c.tests);
    EXPECT_EQ(sprite->isInView(), c.draws == 1);
  }
  sprite->setForceInView(false);
  sprite->setPosition(CCPoint(10, 10));
  sprite->setOpacity(0);
  EXPECT_EQ(visitOf(sprite).draws, 0u) << "a transparent sprite is not drawn";
}

TEST_F(CCSpriteCullingTest, ABaseSpriteDecidesForItsWholeSubtree) {
  // The base's quad spans 0..40, its child's 40..50 and its anchor sits at
  // x = 20, so the cached box spans -10..50 (symmetric about the anchor).
  CCSprite* base = solidSprite(0, 100, 40, 10, kWhite);
  base->setAnchorPoint(CCPoint(0.5f, 0));
  CCSprite* child = solidSprite(40, 0, 10, 10, kWhite);
  base->addChild(child);
  base->setBaseSprite(true);
  EXPECT_EQ(child->getBaseSprite(), base);

  // Off the right edge: only the mirrored part of the box reaches into the
  // window at x = 280 - 30 = 250, so both are drawn.
  base->setPosition(CCPoint(280, 100));
  Counts counts = visitOf(base);
  EXPECT_EQ(counts.draws, 2u);
  EXPECT_EQ(counts.tests, 3u) << "the box's walk counts the base and the child, then the test";
  counts = visitOf(base);
  EXPECT_EQ(counts.tests, 1u) << "the child takes over the base's result";

  // From x = 287 the box starts at 257: nothing is drawn.
  base->setPosition(CCPoint(287, 100));
  EXPECT_EQ(visitOf(base).draws, 0u);

  // The box is kept: a child moved into the window stays hidden with the
  // base, until setFitRect makes the box be computed again.
  child->setPosition(CCPoint(-200, 0));
  EXPECT_EQ(visitOf(base).draws, 0u);
  base->setFitRect(1, 2, 3, 4);
  EXPECT_EQ(visitOf(base).draws, 2u);

  // A base in the window lets children off the window draw.
  base->setPosition(CCPoint(100, 100));
  child->setPosition(CCPoint(-1000, 0));
  EXPECT_EQ(visitOf(base).draws, 2u);
}

TEST_F(CCSpriteCullingTest, TheBoxOfANestedSubtreeTakesEachTransformOnce) {
  // Base 0..10 at x = -120, child 50 further, grandchild 50 further again:
  // the subtree spans 0..110 in the base's space, mirrored about the anchor
  // (x = 0) to -110..110, so the box ends at -10, left of the window. Taking
  // the child's move twice for the grandchild would reach x = 40.
  CCSprite* base = solidSprite(-120, 100, 10, 10, kWhite);
  CCSprite* child = solidSprite(50, 0, 10, 10, kWhite);
  CCSprite* grandchild = solidSprite(50, 0, 10, 10, kWhite);
  base->addChild(child);
  child->addChild(grandchild);
  base->setBaseSprite(true);
  EXPECT_EQ(visitOf(base).draws, 0u);
  base->setPosition(CCPoint(-100, 100));  // the box now ends at x = 10
  EXPECT_EQ(visitOf(base).draws, 3u);
}

TEST_F(CCSpriteCullingTest, BaseLinksEndWithTheBaseAndWithTheSubtree) {
  CCSprite* outer = solidSprite(0, 0, 4, 4, kWhite);
  CCSprite* base = solidSprite(0, 0, 4, 4, kWhite);
  CCSprite* child = solidSprite(0, 0, 4, 4, kWhite);
  CCNode* grandchild = CCNode::create();
  outer->addChild(base);
  base->addChild(child);
  child->addChild(grandchild);
  outer->setBaseSprite(true);
  base->setBaseSprite(true);
  EXPECT_EQ(grandchild->getBaseSprite(), base);

  // Off: the links fall back to the base above.
  base->setBaseSprite(false);
  EXPECT_EQ(base->getBaseSprite(), outer);
  EXPECT_EQ(grandchild->getBaseSprite(), outer);
  outer->setBaseSprite(false);
  EXPECT_EQ(grandchild->getBaseSprite(), nullptr);

  // A node taken out of the base's subtree forgets the base.
  base->setBaseSprite(true);
  child->retain();
  base->removeChild(child, false);
  EXPECT_EQ(child->getBaseSprite(), nullptr);
  EXPECT_EQ(grandchild->getBaseSprite(), nullptr);

  // A node outliving its base forgets it.
  base->addChild(child);
  base->setBaseSprite(true);
  outer->removeChild(base, true);
  CCPoolManager::sharedPoolManager()->pop();  // the base is gone
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->getBaseSprite(), nullptr);
  EXPECT_EQ(grandchild->getBaseSprite(), nullptr);
  child->release();
}

TEST_F(CCSpriteCullingTest, TheShadowPulsesUnderTheSprite) {
  CCSprite* sprite = solidSprite(100, 100, 32, 32, kWhite);
  sprite->setShadow(true);
  // The outline's select program lights the pixel just left of the sprite
  // (its samples half a texel to each side straddle the sprite's edge) with
  // white at the pulse's opacity, added to the black background. Each frame
  // is the scheduler's frame step and a visit.
  std::vector<int> expected;
  for (int v = 240; v >= 20; v -= 10) expected.push_back(v);
  expected.push_back(30);
  expected.push_back(40);
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    SCOPED_TRACE(frame);
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    visitOf(sprite);
    const Rgba glow = readPixel(99, 116);
    EXPECT_NEAR(glow[0], expected[frame], 1);
    EXPECT_TRUE(colorNear(readPixel(116, 116), kWhite, 0)) << "the sprite stays on top";
  }
  sprite->setShadow(false);
  visitOf(sprite);
  EXPECT_EQ(readPixel(99, 116), kBackground);
}

}  // namespace
}  // namespace gx::test
