/*
 * Checks how a parallax node places its children and keeps its records of them. At each visit the
 * node adds up its own and its parent's position, and a child with a record lands at offset + sum
 * * ratio - sum, which cancels part of the inherited movement. The tests set positions, call visit
 * and then read back child positions, record counts or, in the last test, rendered pixels.
 * Positions set after a visit show in the children only at the next one.
 */
#include "engine/nodes/CCParallaxNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpritePixels.h"
#include "ParticleFixture.h"
#include "TileMapFixture.h"
#include "engine/core/ccArray.h"
#include "engine/rendering/CCSprite.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

class CCParallaxNodeTest : public TileMapTest {
 protected:
  CCNode* parent = nullptr;
  CCParallaxNode* parallax = nullptr;

  void SetUp() override {
    TileMapTest::SetUp();
    parent = CCNode::create();
    parallax = CCParallaxNode::create();
    parent->addChild(parallax);
  }
};

// The sum is 100, so the ratio 0.5 gives 100 * 0.5 - 100 = -50 and the ratio 0 gives -100.
TEST_F(CCParallaxNodeTest, ChildrenKeepTheirRatioOfTheAccumulatedPosition) {
  parallax->setPosition(CCPoint(100, 0));
  CCNode* half = CCNode::create();
  CCNode* fixed = CCNode::create();
  parallax->addChild(half, 1u, CCPoint(0.5f, 1), CCPoint(0, 0));
  parallax->addChild(fixed, 2u, CCPoint(0, 0), CCPoint(0, 0));
  parallax->visit();
  EXPECT_EQ(half->getPosition().x, -50);
  EXPECT_EQ(fixed->getPosition().x, -100);
  // In the world: (50, 0) and (0, 0). Moving the parent by 10 moves the
  // half-ratio child by 5.
  parent->setPosition(CCPoint(10, 0));
  // The sum is now 110: the half-ratio child goes to -55 and the fixed one to -110, leaving them
  // at 55 and 0 in the world.
  parallax->visit();
  EXPECT_EQ(parent->getPosition().x + parallax->getPosition().x + half->getPosition().x, 55);
  EXPECT_EQ(parent->getPosition().x + parallax->getPosition().x + fixed->getPosition().x, 0);
}

TEST_F(CCParallaxNodeTest, ChildAddedAfterTheFirstVisitIsPlacedByTheNextVisit) {
  parent->setPosition(CCPoint(50, 0));
  parallax->setPosition(CCPoint(100, 0));
  parallax->visit();
  CCNode* late = CCNode::create();
  parallax->addChild(late, 0u, CCPoint(0.5f, 0.5f), CCPoint(3, 4));
  // Adding places the child from the node's own position alone, 100 * 0.5 + 3. The parent's 50
  // counts only once a visit has run.
  EXPECT_EQ(late->getPosition().x, 53);
  parallax->visit();
  EXPECT_EQ(late->getPosition().x, 3 + 150 * 0.5f - 150);
  EXPECT_EQ(late->getPosition().y, 4);
}

// The add leaves the child at -100 * 0.5 = -50, and only the visit brings it to 100 - 50 = 50, so
// a visit that took the node for unmoved would fail here.
TEST_F(CCParallaxNodeTest, ANodeAtMinusHundredStillPlacesItsChildrenOnItsFirstVisit) {
  parallax->setPosition(CCPoint(-100, -100));
  CCNode* child = CCNode::create();
  parallax->addChild(child, 0u, CCPoint(0.5f, 0.5f), CCPoint(0, 0));
  parallax->visit();
  EXPECT_EQ(child->getPosition().x, 50);
  EXPECT_EQ(child->getPosition().y, 50);
}

TEST_F(CCParallaxNodeTest, RecordsFollowTheChildren) {
  CCNode* a = CCNode::create();
  CCNode* b = CCNode::create();
  CCNode* plain = CCNode::create();
  testing::internal::CaptureStdout();
  // The unsigned z order picks the overload that takes a tag but no ratio. It logs one line and
  // adds nothing.
  parallax->addChild(a, 0u, 7);
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 1);
  EXPECT_EQ(parallax->getChildrenCount(), 0u);
  parallax->addChild(a, 0u, CCPoint(1, 1), CCPoint(0, 0));
  parallax->addChild(b, 0u, CCPoint(1, 1), CCPoint(0, 0));
  // A plain int z order picks the ordinary add, which makes a child without a record.
  parallax->addChild(plain, 1, 9);
  EXPECT_EQ(parallax->getChildrenCount(), 3u);
  testing::internal::CaptureStdout();
  // The node is already a child, so the add is refused with one line and must leave no third
  // record behind.
  parallax->addChild(plain, 2u, CCPoint(1, 1), CCPoint(0, 0));
  EXPECT_EQ(logLines(testing::internal::GetCapturedStdout()), 1);
  EXPECT_EQ(parallax->getParallaxRecords()->count, 2u);
  parallax->removeChild(a, true);
  EXPECT_EQ(parallax->getParallaxRecords()->count, 1u);
  // Without a record the child is not placed by the visit and keeps the position set here.
  plain->setPosition(CCPoint(7, 7));
  parallax->setPosition(CCPoint(30, 0));
  parallax->visit();
  EXPECT_EQ(plain->getPosition().x, 7);
  parallax->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(parallax->getParallaxRecords()->count, 0u);
  EXPECT_EQ(parallax->getChildrenCount(), 0u);
  // Neither array is freed by the test. Both are left to the node, the first at the moment the
  // second replaces it.
  ccArray* records = ccArrayNew(2);
  ccArrayAppendObjectWithResize(records, CCPointObject::create(CCPoint(1, 1), CCPoint(0, 0)));
  parallax->setParallaxRecords(records);
  parallax->setParallaxRecords(ccArrayNew(1));
}

TEST_F(CCParallaxNodeTest, AHalfRatioChildMovesHalfAsFarOnScreen) {
  std::vector<unsigned char> white(8 * 8 * 4, 255);
  const auto png = encodePng(PNG_FORMAT_RGBA, white, 8, 8);
  write("block.png", std::string(png.begin(), png.end()));
  CCSprite* half = CCSprite::create("block.png");
  CCSprite* whole = CCSprite::create("block.png");
  ASSERT_TRUE(half && whole);
  half->setAnchorPoint(CCPoint(0, 0));
  // With the anchor in the corner, a sprite's x position is also its left edge on screen.
  whole->setAnchorPoint(CCPoint(0, 0));
  parallax->addChild(half, 0u, CCPoint(0.5f, 1), CCPoint(0, 20));
  parallax->addChild(whole, 0u, CCPoint(1, 1), CCPoint(0, 100));
  // Draws the whole scene anew on each call, so it measures the parent's position of that moment.
  // It gives the first column with full red in the row, or -1 if the row has none.
  auto leftEdge = [&](int row) {
    beginPixelFrame({0, 0, 0, 255});
    parent->visit();
    const std::vector<Rgba> frame = readFrame();
    for (int x = 0; x < 256; ++x) {
      if (pixelAt(frame, x, row)[0] == 255) return x;
    }
    return -1;
  };
  parent->setPosition(CCPoint(40, 0));
  // Rows 24 and 104 cut through the 8 pixel high blocks standing at y 20 and y 100.
  const int halfBefore = leftEdge(24);
  const int wholeBefore = leftEdge(104);
  parent->setPosition(CCPoint(80, 0));
  EXPECT_EQ(halfBefore, 20);
  EXPECT_EQ(wholeBefore, 40);
  EXPECT_EQ(leftEdge(24) - halfBefore, 20);
  EXPECT_EQ(leftEdge(104) - wholeBefore, 40);
}

}  // namespace
}  // namespace gx::test
