/*
 * Draws sprites through a batch node and checks that the pictures, draw calls and atlas
 * bookkeeping come out as expected. Much of the code rests on one rule: the descendants array, the
 * atlas quads and the sprite tree walked in drawing order must agree index by index. Helpers walk
 * the tree independently and compare it with what the batch node holds, after scripted and random
 * additions, removals and reorders. Other checks read pixels back, comparing batched sprites with
 * the same sprites drawn alone or probing where a sprite should show. Refusals are checked through
 * captured log output and the state left behind.
 */
#include "engine/rendering/CCSpriteBatchNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "SpritePixels.h"
#include "TextureDrawing.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"
#include "support/ShapedWindow.h"
#include "support/TestGLView.h"

namespace gx::test {
namespace {

// Opaque black, both the clear colour of the pixel frames and the value that marks a pixel as not
// covered by a sprite.
const Rgba kBackground = {0, 0, 0, 255};

// Fixture whose sprites share one texture, so that they may join one batch node. The helpers look
// the sheet up by name on each call, which works only while the cache hands back the same texture
// for that name.
class CCSpriteBatchNodeTest : public SpriteFixture {
 protected:
  void TearDown() override {
    // The director is shared by the tests, so a view installed by one must be taken off here, or
    // the next test would start with that window and its culling. Tests that set no view skip
    // this.
    CCDirector* director = CCDirector::sharedDirector();
    if (director->getOpenGLView()) {
      director->setOpenGLView(nullptr);
      director->setDepthTest(false);
    }
    SpriteFixture::TearDown();
  }
  CCTexture2D* sheet() { return CCTextureCache::sharedTextureCache()->addImage("sheet.png"); }
  // Cuts a square out of the sheet, with x and y as its corner in the sheet, not a position on
  // screen. Callers keep x + size within 32, for example 28 + 4.
  CCSprite* piece(float x, float y, float size = 4) {
    CCSprite* sprite = CCSprite::createWithTexture(sheet(), CCRect(x, y, size, size));
    return sprite;
  }
  /// Draw calls made through the GL layer while `draw` runs.
  template <typename Draw>
  uint64_t drawCalls(Draw draw) {
    // The counters are cleared before the callable runs and not after, so a caller may still read
    // single counters with glCallCount once this returns.
    resetGLCallCounts();
    draw();
    return glCallCount(GLCall::DrawArrays) + glCallCount(GLCall::DrawElements);
  }
};

/// The sprites of the subtree in drawing order: negative z children, the
/// sprite, the other children.
void drawingOrder(CCNode* node, bool self, std::vector<CCSprite*>& order) {
  // A node without children may have no array at all, hence the null check on the count.
  CCArray* children = node->getChildren();
  const unsigned int count = children ? children->count() : 0;
  unsigned int i = 0;
  // Relies on the array being sorted by z: the walk stops at the first child of z 0 or more, so a
  // negative child stored behind it would be listed after the node. Callers that mix z orders
  // visit the batch node first, which sorts.
  for (; i < count; ++i) {
    auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
    if (child->getZOrder() >= 0) break;
    drawingOrder(child, true, order);
  }
  // The batch node is passed with self false, because it has no quad and is not one of its own
  // descendants. The cast holds only because the nodes below a batch node are sprites.
  if (self) order.push_back(static_cast<CCSprite*>(node));
  for (; i < count; ++i) drawingOrder(static_cast<CCNode*>(children->objectAtIndex(i)), true, order);
}

// Checks the whole bookkeeping of a batch node and reports the first mismatch. The three counts
// are compared first, so that the loop can index the quads and the expected order with the same i
// without running past either.
testing::AssertionResult consistent(CCSpriteBatchNode* batch) {
  CCArray* descendants = batch->getDescendants();
  CCTextureAtlas* atlas = batch->getTextureAtlas();
  if (atlas->getTotalQuads() != descendants->count()) {
    return testing::AssertionFailure() << atlas->getTotalQuads() << " quads for "
                                       << descendants->count() << " sprites";
  }
  std::vector<CCSprite*> order;
  drawingOrder(batch, false, order);
  if (order.size() != descendants->count()) {
    return testing::AssertionFailure() << order.size() << " sprites in the tree, "
                                       << descendants->count() << " descendants";
  }
  const ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
  for (unsigned int i = 0; i < descendants->count(); ++i) {
    auto* sprite = static_cast<CCSprite*>(descendants->objectAtIndex(i));
    if (sprite != order[i]) return testing::AssertionFailure() << "descendant " << i << " out of drawing order";
    if (sprite->getAtlasIndex() != i) return testing::AssertionFailure() << "descendant " << i << " has index " << sprite->getAtlasIndex();
    if (sprite->getBatchNode() != batch) return testing::AssertionFailure() << "descendant " << i << " not batched";
    // A byte comparison without tolerance: a sprite whose quad changed but was not copied into the
    // atlas fails here, even if the difference would be invisible on screen.
    if (std::memcmp(&quads[i], &sprite->getQuad(), sizeof(ccV3F_C4B_T2F_Quad)) != 0) {
      return testing::AssertionFailure() << "quad " << i << " is not its sprite's";
    }
  }
  return testing::AssertionSuccess();
}

TEST_F(CCSpriteBatchNodeTest, AHundredSpritesInOneDrawCallLookAsDrawnAlone) {
  // Sampling without smoothing suits the exact comparison below, where a single differing pixel
  // fails the test.
  sheet()->setAliasTexParameters();
  // The fixed seed repeats the same scene from run to run of one build. Another standard library
  // may still give other numbers, since the distribution's algorithm is not laid down by the
  // standard.
  std::mt19937 random(12);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  CCNode* alone = CCNode::create();
  std::vector<CCSprite*> sprites;
  for (int i = 0; i < 100; ++i) {
    CCSprite* sprite = CCSprite::createWithTexture(
        sheet(), CCRect(pick(0, 24), pick(0, 24), pick(2, 8), pick(2, 8)));
    sprite->setPosition(CCPoint(pick(10, 240), pick(10, 240)));
    sprite->setScale(pick(1, 3));
    // Only quarter turns, so the edges of the quads stay parallel to the pixel grid.
    sprite->setRotation(90.0f * pick(0, 3));
    sprite->setFlipX(pick(0, 1));
    sprite->setColor(ccc3(pick(0, 255), pick(0, 255), pick(0, 255)));
    // Many sprites are translucent, so where they overlap the colour depends on which was drawn
    // first. The pixel comparison thereby tests the drawing order as well as the places.
    sprite->setOpacity(pick(100, 255));
    alone->addChild(sprite, pick(-3, 3));
    sprites.push_back(sprite);
  }
  beginPixelFrame(kBackground);
  EXPECT_EQ(drawCalls([&] { alone->visit(); }), 100u);
  const std::vector<Rgba> expected = readFrame();
  // Guards against a hollow pass: two empty frames would also be equal, so the reference frame
  // must show more than 2000 covered pixels.
  int covered = 0;
  for (const Rgba& pixel : expected) covered += pixel != kBackground;
  ASSERT_GT(covered, 2000) << "the sprites cover part of the frame";

  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  // Moves the sprites in the order they were created, so those of equal z keep their relative
  // order in the batch node. The z is read before the removal, and the extra reference holds the
  // sprite while it has no parent.
  for (CCSprite* sprite : sprites) {
    const int z = sprite->getZOrder();
    sprite->retain();
    alone->removeChild(sprite, true);
    batch->addChild(sprite, z);
    sprite->release();
  }
  beginPixelFrame(kBackground);
  // This statistic is a running total that the helper does not reset, so only the difference
  // across the visit counts.
  const unsigned int drawCallsBefore = ccDrawCallCount;
  EXPECT_EQ(drawCalls([&] { batch->visit(); }), 1u);
  // Still reads the counts of the visit above; it shows that the single call was an indexed one.
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
  EXPECT_EQ(ccDrawCallCount - drawCallsBefore, 1u);
  const std::vector<Rgba> drawn = readFrame();
  int different = 0;
  for (size_t i = 0; i < drawn.size(); ++i) different += drawn[i] != expected[i];
  EXPECT_EQ(different, 0) << "pixels differ from the sprites drawn alone";
  EXPECT_TRUE(consistent(batch));
}

// Applies 300 random changes to a tree of batched sprites and compares all the bookkeeping after
// each, so a failure names the step that broke it.
TEST_F(CCSpriteBatchNodeTest, RandomAddsRemovalsAndReordersKeepTheAtlasInDrawingOrder) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  std::mt19937 random(7);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  beginPixelFrame(kBackground);
  for (int step = 0; step < 300; ++step) {
    CCArray* descendants = batch->getDescendants();
    const unsigned int count = descendants->count();
    // The count is unsigned, so count - 1 would wrap on an empty batch node; the test on count
    // keeps that from being evaluated and leaves a null pointer instead.
    auto* someone = count ? static_cast<CCSprite*>(descendants->objectAtIndex(pick(0, count - 1))) : nullptr;
    // Below four sprites the step is forced to be an addition. The cases that use the chosen
    // sprite without a null check are therefore reached only when there is one. Otherwise two of
    // the five equally likely values add, and one each removes, reorders and moves.
    switch (count < 4 ? 0 : pick(0, 4)) {
      case 0:
      case 1: {
        CCSprite* sprite = piece(pick(0, 28), pick(0, 28));
        sprite->setPosition(CCPoint(pick(0, 200), pick(0, 200)));
        // Half of the additions go below an already batched sprite when there is one, so the tree
        // grows several levels deep.
        if (someone && pick(0, 1)) {
          someone->addChild(sprite, pick(-2, 2));
        } else {
          batch->addChild(sprite, pick(-2, 2));
        }
        break;
      }
      case 2:
        // Takes the sprite's whole subtree along, so one step may close a gap of several quads.
        someone->removeFromParentAndCleanup(true);
        break;
      case 3:
        // Reorders within the sprite's own parent, which may be the batch node or another sprite.
        someone->getParent()->reorderChild(someone, pick(-3, 3));
        break;
      default:
        someone->setPosition(CCPoint(pick(0, 200), pick(0, 200)));
        someone->setRotation(static_cast<float>(pick(0, 359)));
        break;
    }
    // The visit sorts the children and brings the quads up to date; the comparison would otherwise
    // see reorders and moves that are still pending.
    batch->visit();
    ASSERT_TRUE(consistent(batch)) << "after step " << step;
  }
}

// Sprites taken off in any order (a queue from its front, a list from its
// end, from both ends, from the middle out), some with children of their
// own: after each removal the atlas indexes and quads follow the drawing
// order, and a sprite removed twice goes once.
TEST_F(CCSpriteBatchNodeTest, RemovalsInAnyOrderKeepTheAtlasInDrawingOrder) {
  // The numbers are indexes into the sprites in creation order. Each list names all ten once, so
  // the atlas must be empty at its end.
  const std::vector<std::pair<const char*, std::vector<int>>> orders = {
      {"oldest first", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"newest first", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"both ends", {0, 9, 1, 8, 2, 7, 3, 6, 4, 5}},
      {"middle out", {5, 4, 6, 3, 7, 2, 8, 1, 9, 0}},
  };
  beginPixelFrame(kBackground);
  for (const auto& [name, order] : orders) {
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
    std::vector<CCSprite*> sprites;
    for (int i = 0; i < 10; ++i) {
      CCSprite* sprite = piece(static_cast<float>(i * 2), 0);
      sprite->setPosition(CCPoint(static_cast<float>(i * 10), 20));
      // The z runs -1, 0, 1 over and over, so drawing order differs from creation order: 0, 3, 6,
      // 9, then 1, 4, 7, then 2, 5, 8.
      batch->addChild(sprite, i % 3 - 1);
      // Holds for sprites 1, 5 and 9, which get one child behind and one in front. The batch node
      // thus starts with 10 + 6 = 16 quads, and removing one of these three takes out three.
      if (i % 4 == 1) {
        sprite->addChild(piece(0, 8), -1);
        sprite->addChild(piece(4, 8), 1);
      }
      sprites.push_back(sprite);
    }
    // Sorts once before the removals. No visit follows inside the loop below, so each removal has
    // to leave the indexes and quads right by itself.
    batch->visit();
    ASSERT_TRUE(consistent(batch)) << name;
    for (int index : order) {
      batch->removeChild(sprites[static_cast<size_t>(index)], true);
      batch->removeChild(sprites[static_cast<size_t>(index)], true);
      ASSERT_TRUE(consistent(batch)) << name << ", after " << index;
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u) << name;
  }
}

TEST_F(CCSpriteBatchNodeTest, OnlySpritesOfItsTextureJoin) {
  writeSheet("other.png");
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 4);
  CCSprite* member = piece(0, 0);
  batch->addChild(member);
  // A plain node below a sprite is fine outside a batch node; the last case shows that the whole
  // subtree is refused when it tries to join.
  CCSprite* withNode = piece(0, 0);
  withNode->addChild(CCNode::create());
  const struct {
    const char* name;
    CCNode* parent;
    CCNode* child;
  } cases[] = {
      {"a plain node under the batch node", batch, CCNode::create()},
      {"a plain node under a batched sprite", member, CCNode::create()},
      {"a sprite of another texture", batch, CCSprite::create("other.png")},
      {"a sprite of another texture under a batched sprite", member, CCSprite::create("other.png")},
      {"a sprite with a plain node below it", batch, withNode},
  };
  // A refused child must leave no trace: a log line, no parent, and an atlas that still matches
  // the tree.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    c.parent->addChild(c.child);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: CCSpriteBatchNode: "), std::string::npos) << log;
    EXPECT_EQ(c.child->getParent(), nullptr);
    EXPECT_TRUE(consistent(batch));
  }
  // Only the first member is left; in particular, the sprite with the plain node below it was not
  // taken in by half.
  EXPECT_EQ(batch->getDescendants()->count(), 1u);
}

TEST_F(CCSpriteBatchNodeTest, ATextureIsNeeded) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(CCSpriteBatchNode::create("missing.png"), nullptr);
  // A null texture takes a different path from a file that cannot be loaded, and logs its own
  // message.
  EXPECT_EQ(CCSpriteBatchNode::createWithTexture(nullptr), nullptr);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCSpriteBatchNode: no texture \"missing.png\""), std::string::npos) << log;
  EXPECT_NE(log.find("GX: CCSpriteBatchNode: a batch node needs a texture"), std::string::npos) << log;
}

TEST_F(CCSpriteBatchNodeTest, GrowsByAThirdAndShiftsIndexesOnRemoval) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  CCTextureAtlas* atlas = batch->getTextureAtlas();
  // A requested capacity of 0 does not give an empty atlas but one with room for 29 quads.
  EXPECT_EQ(atlas->getCapacity(), 29u);
  std::vector<CCSprite*> sprites;
  for (int i = 0; i < 30; ++i) {
    sprites.push_back(piece(0, 0));
    batch->addChild(sprites.back());
    // The first 29 sprites fit; the thirtieth, at i = 29, makes the atlas grow to (29 + 1) * 4 / 3
    // = 40.
    EXPECT_EQ(atlas->getCapacity(), i < 29 ? 29u : 40u);
  }
  // Sprites behind the gap move down by one: 4 becomes 3 and 29 becomes 28. The removed sprite
  // also forgets its batch node.
  batch->removeChild(sprites[3], true);
  EXPECT_EQ(atlas->getTotalQuads(), 29u);
  EXPECT_EQ(sprites[4]->getAtlasIndex(), 3u);
  EXPECT_EQ(sprites[29]->getAtlasIndex(), 28u);
  EXPECT_EQ(sprites[3]->getBatchNode(), nullptr);
  // Removing null must be harmless and leave the bookkeeping as it is.
  batch->removeChild(nullptr, true);
  EXPECT_TRUE(consistent(batch));
}

TEST_F(CCSpriteBatchNodeTest, AFullAtlasThatCannotGrowRefusesSprites) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 16000);
  CCTextureAtlas* atlas = batch->getTextureAtlas();
  // Raises the quad count without creating sprites, a cheap way to fill the atlas. Quads and
  // descendants no longer match after this, so the consistency check is not used in this test.
  atlas->increaseTotalQuadsWith(16000);
  CCSprite* grown = piece(0, 0);
  // Index 16000 is one past the last quad, so this appends to a full atlas and forces a growth
  // step. A third more would be over 21000, so the capacity stops at the limit of 16384 instead.
  batch->insertQuadFromSprite(grown, 16000);
  EXPECT_EQ(atlas->getCapacity(), CCTextureAtlas::kMaxCapacity) << "the last step stops at the largest atlas";
  EXPECT_EQ(grown->getAtlasIndex(), 16000u);
  atlas->increaseTotalQuadsWith(CCTextureAtlas::kMaxCapacity - atlas->getTotalQuads());

  // A game refilling a full node: one line for the node, however many sprites it refuses.
  CCSprite* sprite = piece(0, 0);
  testing::internal::CaptureStdout();
  batch->addChild(sprite);
  // Goes past addChild straight to the quad insertion, which must refuse too. With the sprite
  // above and the three below, five refusals share one log line.
  batch->insertQuadFromSprite(piece(0, 0), 5);
  for (int i = 0; i < 3; ++i) batch->addChild(piece(0, 0));
  const std::string log = testing::internal::GetCapturedStdout();
  // The whole captured output is compared, so a second line of any kind would fail as well.
  EXPECT_EQ(log,
            "GX: CCSpriteBatchNode: full at its 16384 sprites; the sprites added after them are refused (logged "
            "once per batch node)\n");
  EXPECT_EQ(sprite->getParent(), nullptr);
  EXPECT_EQ(sprite->getBatchNode(), nullptr);
  EXPECT_EQ(atlas->getTotalQuads(), CCTextureAtlas::kMaxCapacity);
}

// On joining, a sprite's quads are numbered parent first and then children in the order they were
// added, whatever their z. The visit sorts them: the child of z -1 moves from index 2 to 0, the
// parent to 1 and the other child to 2.
TEST_F(CCSpriteBatchNodeTest, ChildrenTakeIndexesAfterTheirParentUntilSorted) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  CCSprite* parent = piece(0, 0);
  CCSprite* front = piece(4, 0);
  CCSprite* behind = piece(8, 0);
  parent->addChild(front, 1);
  parent->addChild(behind, -1);
  batch->addChild(parent);
  EXPECT_EQ(parent->getAtlasIndex(), 0u);
  EXPECT_EQ(front->getAtlasIndex(), 1u);
  EXPECT_EQ(behind->getAtlasIndex(), 2u);
  batch->visit();
  EXPECT_EQ(behind->getAtlasIndex(), 0u);
  EXPECT_EQ(parent->getAtlasIndex(), 1u);
  EXPECT_EQ(front->getAtlasIndex(), 2u);
  EXPECT_TRUE(consistent(batch));
}

TEST_F(CCSpriteBatchNodeTest, SpritesWithoutQuadsKeepAscendingIndexes) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  CCSprite* sprites[4] = {piece(0, 0), piece(0, 0), piece(0, 0), piece(0, 0)};
  // Here the second argument serves as the atlas index. Index 1 is left out at first and added
  // last, so the sprite must be inserted between 0 and 2 rather than appended.
  for (unsigned int z : {0u, 2u, 3u}) batch->addSpriteWithoutQuad(sprites[z], z, 0);
  batch->addSpriteWithoutQuad(sprites[1], 1, 0);
  CCArray* descendants = batch->getDescendants();
  ASSERT_EQ(descendants->count(), 4u);
  for (unsigned int i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<CCSprite*>(descendants->objectAtIndex(i))->getAtlasIndex(), i);
  }
}

TEST_F(CCSpriteBatchNodeTest, TheBlendPairFollowsTheTextureBothWays) {
  auto* straight = new CCTexture2D();
  // A texture with storage but no pixel data, whose alpha counts as not premultiplied; the sheet's
  // counts as premultiplied, so switching between the two must switch the source factor.
  ASSERT_TRUE(straight->initWithData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 4, 4, CCSize(4, 4)));
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(straight, 0);
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
  batch->setTexture(sheet());
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<uint32_t>(GL_ONE));
  EXPECT_EQ(batch->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
  batch->setTexture(straight);
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
  // A pair set by hand stays.
  batch->setBlendFunc({GL_ONE, GL_ONE});
  batch->setTexture(sheet());
  // Only the destination factor can tell here: the pair chosen for the sheet would also have
  // GL_ONE as its source, but GL_ONE_MINUS_SRC_ALPHA as its destination.
  EXPECT_EQ(batch->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE));
  straight->release();
}

TEST_F(CCSpriteBatchNodeTest, CullingLooksAtTheSpritesInWorldSpace) {
  // Culling is measured against a window, so this test installs one of 256 x 256; the fixture
  // takes it off again.
  CCDirector::sharedDirector()->setOpenGLView(new TestGLView(256, 256));
  CCDirector::sharedDirector()->setDepthTest(false);
  CCNode* root = CCNode::create();
  CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 0);
  root->addChild(batch);
  CCSprite* sprite = piece(0, 0, 8);
  batch->addChild(sprite);
  beginPixelFrame(kBackground);

  // The node lies far off the window with no content size; its sprite does not.
  batch->setPosition(CCPoint(2000, 0));
  // In the world the sprite is at 2000 - 1900 = 100, inside the window, so it must be drawn.
  sprite->setPosition(CCPoint(-1900, 100));
  EXPECT_EQ(drawCalls([&] { root->visit(); }), 1u);
  // Now 2000 + 100 = 2100, far to the right of the window: no draw call, unless the node is forced
  // into view.
  sprite->setPosition(CCPoint(100, 100));
  EXPECT_EQ(drawCalls([&] { root->visit(); }), 0u);
  batch->setForceInView(true);
  EXPECT_EQ(drawCalls([&] { root->visit(); }), 1u);
  batch->setForceInView(false);

  // A scaled parent brings the far node into the window.
  root->setScale(0.1f);
  // The root's scale applies to the sum of both positions: (2000 + 100) * 0.1 = 210 and 100 * 0.1
  // = 10, inside the window again.
  EXPECT_EQ(drawCalls([&] { root->visit(); }), 1u);
  root->setScale(1);
  batch->setPosition(CCPoint(0, 0));
  EXPECT_EQ(drawCalls([&] { root->visit(); }), 1u);
}

TEST_F(CCSpriteBatchNodeTest, SpritesOutlivingTheirBatchNodeRenderThemselves) {
  CCSprite* sprite = piece(0, 0);
  sprite->retain();
  {
    // Made with new rather than through a create function, so the release below destroys it at
    // once instead of when the autorelease pool is emptied.
    auto* batch = new CCSpriteBatchNode();
    ASSERT_TRUE(batch->initWithTexture(sheet(), 0));
    batch->addChild(sprite);
    batch->release();
  }
  EXPECT_EQ(sprite->getBatchNode(), nullptr);
  EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
  // With a stale atlas pointer, this colour change could write into freed memory.
  sprite->setColor(ccc3(1, 2, 3));
  sprite->release();
}

}  // namespace
}  // namespace gx::test

namespace gx::test {
namespace {

// The sheet's texels all have blue 200: a drawn sprite shows it, the
// cleared window does not.
bool sheetShows(const Rgba& pixel) { return pixel[2] == 200 && pixel[3] == 255; }

// A sprite of the sheet near every edge and corner of what the window shows,
// its centre 12 points inside (so part of it lies outside), drawn through a
// moved batch node or alone: it shows wherever its centre does, at every
// window shape, policy and content scale.
TEST_F(CCSpriteBatchNodeTest, BatchedSpritesShowNearEveryEdgeAtEveryWindowShapeAndScale) {
  const struct {
    int width, height, policy;
    float scale;
  } kShapes[] = {
      {1024, 768, kResolutionNoBorder, 1}, {800, 600, kResolutionNoBorder, 1},
      {600, 800, kResolutionNoBorder, 1},  {1280, 720, kResolutionNoBorder, 1},
      {600, 800, kResolutionShowAll, 1},   {1280, 720, kResolutionExactFit, 1},
      {1024, 768, kResolutionNoBorder, 2}, {800, 600, kResolutionShowAll, 2},
  };
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << ", policy "
                                    << shape.policy << ", content scale " << shape.scale);
    ShapedWindow window(shape.width, shape.height, shape.policy);
    CCDirector* director = CCDirector::sharedDirector();
    director->setContentScaleFactor(shape.scale);
    director->setOpenGLView(window.takeView());
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
    // The visible rectangle need not start at 0, 0 or cover the whole design size, so the places
    // are measured from what the window really shows.
    const CCPoint origin = director->getVisibleOrigin();
    const CCSize size = director->getVisibleSize();
    for (const float fx : {0.0f, 0.5f, 1.0f}) {
      for (const float fy : {0.0f, 0.5f, 1.0f}) {
        // The middle is near no edge, which leaves eight places for each shape, each drawn batched
        // and alone.
        if (fx == 0.5f && fy == 0.5f) continue;
        const CCPoint centre(origin.x + 12 + fx * (size.width - 24),
                             origin.y + 12 + fy * (size.height - 24));
        for (const bool batched : {true, false}) {
          SCOPED_TRACE(testing::Message() << (batched ? "batched" : "alone") << " at "
                                          << centre.x << ", " << centre.y);
          // The batch node sits moved inside a moved parent: its quads are
          // in its own space.
          CCNode* parent = CCNode::create();
          parent->setPosition(CCPoint(40, -30));
          CCSprite* sprite = CCSprite::createWithTexture(sheet());
          // The offsets of the parent and the batch node cancel out: 40 + 25 + (x - 65) = x and
          // -30 + 15 + (y + 15) = y, so the sprite's centre lands on the chosen point.
          sprite->setPosition(CCPoint(centre.x - 40 - 25, centre.y + 30 - 15));
          if (batched) {
            CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sheet(), 1);
            batch->setPosition(CCPoint(25, 15));
            batch->addChild(sprite);
            parent->addChild(batch);
          } else {
            // Without the batch node only the parent's offset is left to cancel, so the position
            // set above is replaced.
            sprite->setPosition(CCPoint(centre.x - 40, centre.y + 30));
            parent->addChild(sprite);
          }
          glClearColor(0, 0, 0, 1);
          glClear(GL_COLOR_BUFFER_BIT);
          director->setProjection(kCCDirectorProjection2D);
          parent->refreshWorldTransform();
          parent->visit();
          int x = 0, y = 0;
          // Window pixels and design points differ with shape and policy, so the point is
          // converted before the pixel is read.
          window.pixelOf(centre, &x, &y);
          const Rgba pixel = readPixel(x, y);
          EXPECT_TRUE(sheetShows(pixel)) << "pixel " << x << ", " << y << ": " << int(pixel[0])
                                         << "," << int(pixel[1]) << "," << int(pixel[2]) << ","
                                         << int(pixel[3]);
        }
      }
    }
    // The director lets go of the view while the window still exists; the window is destroyed at
    // the end of each pass of the loop.
    director->setOpenGLView(nullptr);
  }
}

}  // namespace
}  // namespace gx::test
