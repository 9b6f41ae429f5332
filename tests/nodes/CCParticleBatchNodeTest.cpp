/*
 * Checks a node that draws many particle systems of one texture from a single shared atlas. Each
 * child owns a run of quads as long as its total particle count, and the runs lie in child order
 * without gaps. Adding, reordering and removing therefore shift the runs of other children, which
 * the range helper verifies after each step. A child writes its quads during its own update, so
 * the tests update a system before they look at quads or pixels. Several tests also count
 * references, since the batch node may be the last holder of a child.
 */
#include "engine/nodes/CCParticleBatchNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ParticleDrawing.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCPoolManager.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

// Supplies a white texture, a small batch node using it, and helpers to build, add and check
// systems.
class CCParticleBatchNodeTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    texture = solidTexture(m_folder, "white.png", kWhite);
    // The capacity of 4 is below what several tests add, so the atlas has to grow. Five systems of
    // 3 need 15 quads, for example.
    batch = CCParticleBatchNode::createWithTexture(texture, 4);
  }

  /// A system of `total` resting particles of size 4 at (x, 100), all of
  /// them emitted.
  CCParticleSystemQuad* system(unsigned int total, float x, const ccColor4F& color = {1, 1, 1, 1}) {
    CCParticleSystemQuad* s = restingSystem(total, texture, 4, CCPoint(x, 100));
    // Equal start and end colours keep a particle's colour constant over its life, so exact pixel
    // comparisons hold.
    s->setStartColor(color);
    s->setEndColor(color);
    s->update(0.1f);
    return s;
  }

  /// Adds the system; its next update writes its quads in the batch
  /// node's space.
  void join(CCParticleSystemQuad* s, int zOrder) {
    batch->addChild(s, zOrder);
    s->updateNow();
  }

  /// The children in order, each owning the quads of its range with its
  /// live particles drawn where it stands; the atlas holds their sum.
  void expectRanges(const std::vector<CCParticleSystemQuad*>& expected) {
    CCArray* children = batch->getChildren();
    // A fatal failure leaves this helper only, before the loop could ask for a child that is not
    // there. The calling test goes on.
    ASSERT_EQ(children->count(), expected.size());
    const ccV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // The first quad expected for the current child: the sum of the totals before it. With b of 5,
    // a of 3 and c of 7 in that order, the starts are 0, 5 and 8 and the sum is 15.
    unsigned int index = 0;
    for (unsigned int k = 0; k < expected.size(); ++k) {
      SCOPED_TRACE("child " + std::to_string(k));
      CCParticleSystemQuad* child = expected[k];
      EXPECT_EQ(children->objectAtIndex(k), child);
      EXPECT_EQ(child->getBatchNode(), batch);
      EXPECT_EQ(child->getAtlasIndex(), index);
      // Only live particles are compared. Quads of the run beyond them are reserved but not
      // checked.
      for (unsigned int i = 0; i < child->getParticleCount(); ++i) {
        // A resting particle of size 4: its top-left corner 2 left of it.
        EXPECT_FLOAT_EQ(quads[index + i].tl.vertices.x, child->getPositionX() - 2) << "quad " << i;
      }
      // Advances by the total, not by the live count, because a run keeps its full length while
      // particles are missing. An empty system adds 0 and shares its start with the next child.
      index += child->getTotalParticles();
    }
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), index);
  }

  CCTexture2D* texture = nullptr;
  CCParticleBatchNode* batch = nullptr;
};

TEST_F(CCParticleBatchNodeTest, ManySystemsDrawInOneCallWhereTheyStand) {
  const ccColor4F colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
  std::vector<CCParticleSystemQuad*> systems;
  for (int k = 0; k < 5; ++k) {
    systems.push_back(system(3, 20.0f + 40 * k, colors[k]));
    batch->addChild(systems.back());
  }
  // Writes the quads of the five systems into the atlas before the one draw that is counted.
  for (CCParticleSystemQuad* s : systems) s->update(0.01f);
  resetGLCallCounts();
  beginPixelFrame(kBlack);
  batch->visit();
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
  for (int k = 0; k < 5; ++k) {
    const ccColor4F& c = colors[k];
    // The colour components are 0 or 1, so they convert to exactly 0 or 255 and the tolerance can
    // be 0.
    const Rgba expected = {static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                           static_cast<uint8_t>(c.b * 255), 255};
    EXPECT_TRUE(colorNear(readPixel(20 + 40 * k, 100), expected, 0)) << "system " << k;
  }
  // Column 40 lies midway between the systems at 20 and 60, whose quads reach only 2 pixels to
  // each side.
  EXPECT_TRUE(colorNear(readPixel(40, 100), kBlack, 0));
}

TEST_F(CCParticleBatchNodeTest, RangesFollowTheChildrenThroughAddsReordersAndRemovals) {
  CCParticleSystemQuad* a = system(3, 10);
  CCParticleSystemQuad* b = system(5, 30);
  CCParticleSystemQuad* c = system(7, 50);
  CCParticleSystemQuad* zero = system(0, 70);
  // The test's own references keep the systems usable after a removal, when their batch node
  // pointer and parent are still read. They are given back at the end.
  for (CCParticleSystemQuad* s : {a, b, c, zero}) s->retain();
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<CCParticleSystemQuad*> order;
  };
  // The steps build on each other, so their order matters. Children sort by z, and one added at an
  // equal z goes behind those already there, as c does behind a. After the middle is removed, c
  // starts at 0 and both the empty system and a start at 7, with 10 quads in all.
  const Step steps[] = {
      {"add a at z 1", [&] { join(a, 1); }, {a}},
      {"add b at z 0", [&] { join(b, 0); }, {b, a}},
      {"add c at z 1", [&] { join(c, 1); }, {b, a, c}},
      {"add an empty system at z 1", [&] { join(zero, 1); }, {b, a, c, zero}},
      {"reorder a to z 2", [&] { batch->reorderChild(a, 2); }, {b, c, zero, a}},
      {"reorder c to z -1", [&] { batch->reorderChild(c, -1); }, {c, b, zero, a}},
      {"reorder b to its own z", [&] { batch->reorderChild(b, 0); }, {c, b, zero, a}},
      {"remove the middle", [&] { batch->removeChild(b, true); }, {c, zero, a}},
      {"remove at index 0", [&] { batch->removeChildAtIndex(0, true); }, {zero, a}},
      {"add b back at z 5", [&] { join(b, 5); }, {zero, a, b}},
      {"remove the empty system", [&] { batch->removeChild(zero, true); }, {a, b}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    // No update runs after a reorder or a removal, so the batch node itself must have moved the
    // quads along with their children.
    expectRanges(step.order);
  }
  EXPECT_EQ(batch->getChildren()->count(), 2u);
  EXPECT_EQ(c->getBatchNode(), nullptr);

  batch->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
  EXPECT_EQ(batch->getChildrenCount(), 0u);
  for (CCParticleSystemQuad* s : {a, b, c, zero}) {
    EXPECT_EQ(s->getBatchNode(), nullptr);
    EXPECT_EQ(s->getParent(), nullptr);
    s->release();
  }
}

// The removal is done without cleanup, and the system must then draw from its own quads with no
// batch node involved.
TEST_F(CCParticleBatchNodeTest, ARemovedSystemDrawsAloneWithTheWholeTexture) {
  CCParticleSystemQuad* s = system(2, 100, {0, 1, 0, 1});
  batch->addChild(s);
  // Holds the system while the batch node lets go of it.
  s->retain();
  batch->removeChild(s, false);
  EXPECT_EQ(s->getBatchNode(), nullptr);
  EXPECT_EQ(s->getTexture(), texture);
  s->update(0.1f);
  beginPixelFrame(kBlack);
  s->visit();
  EXPECT_TRUE(colorNear(readPixel(100, 100), kGreen, 0));
  s->release();
}

TEST_F(CCParticleBatchNodeTest, RemovingTheLastHolderAndNonChildrenIsSafe) {
  CCParticleSystemQuad* kept = system(3, 10);
  CCParticleSystemQuad* only = system(4, 30);
  join(kept, 0);
  join(only, 0);
  // Draining the pool below drops the pool's references, so the batch node and the kept system
  // need one from the test first.
  batch->retain();
  kept->retain();
  // Held by the batch node alone: no update scheduled, no pool entry.
  only->unscheduleUpdate();
  CCPoolManager::sharedPoolManager()->pop();
  // Establishes that the next removal gives up the last reference and destroys the child. The
  // batch node must close the gap of 4 quads without needing the child afterwards.
  ASSERT_EQ(only->retainCount(), 1u);
  batch->removeChild(only, true);
  expectRanges({kept});

  // A node that is not a child changes nothing.
  CCParticleSystemQuad* stranger = system(3, 50);
  stranger->retain();
  batch->removeChild(stranger, true);
  batch->reorderChild(stranger, 3);
  // Index 5 is past the end, as only one child is left.
  batch->removeChildAtIndex(5, true);
  expectRanges({kept});
  EXPECT_EQ(stranger->getBatchNode(), nullptr);
  stranger->release();
  kept->release();
  batch->release();
}

TEST_F(CCParticleBatchNodeTest, AnAutoRemovingSystemLeavesItsBatchNode) {
  CCParticleSystemQuad* kept = system(2, 10);
  join(kept, 0);
  // One particle of 0.05 s, held by the batch node alone.
  CCParticleSystemQuad* brief = restingSystem(1, texture, 4, CCPoint(30, 100));
  brief->setLife(0.05f);
  brief->setAutoRemoveOnFinish(true);
  join(brief, 1);
  batch->retain();
  brief->unscheduleUpdate();
  CCPoolManager::sharedPoolManager()->pop();
  // With a single reference left, the removal that the system starts from within its own update
  // also destroys it.
  ASSERT_EQ(brief->retainCount(), 1u);
  brief->update(0.01f);
  // The particle lives 0.05 s, so a step of 0.01 s must not yet remove its system.
  ASSERT_EQ(batch->getChildrenCount(), 2u);
  // A step of 0.1 s is longer than the whole life. The pointer must not be used after this call.
  brief->update(0.1f);  // its death removes (and destroys) it
  expectRanges({kept});
  batch->release();
}

// Four nodes fail for different reasons: another texture, no texture, not a quad system, and
// already having a parent. A fifth is of the right kind but too large.
TEST_F(CCParticleBatchNodeTest, OnlyQuadSystemsOfTheTextureThatFitAreAccepted) {
  CCTexture2D* other = solidTexture(m_folder, "red.png", kRed);
  CCParticleSystemQuad* otherTexture = restingSystem(2, other, 4, CCPoint());
  CCParticleSystemQuad* noTexture = restingSystem(2, nullptr, 4, CCPoint());
  CCNode* plain = CCNode::create();
  CCNode* parent = CCNode::create();
  CCParticleSystemQuad* adopted = system(2, 10);
  parent->addChild(adopted);
  // One capture spans both groups of refusals, since the point is that all of them together log a
  // single line.
  testing::internal::CaptureStdout();
  for (CCNode* node : {static_cast<CCNode*>(otherTexture), static_cast<CCNode*>(noTexture), plain,
                       static_cast<CCNode*>(adopted)}) {
    batch->addChild(node, 0, 7);
  }
  EXPECT_EQ(batch->getChildrenCount(), 0u);
  EXPECT_EQ(otherTexture->getBatchNode(), nullptr);

  // The atlas holds at most 16384 quads.
  CCParticleSystemQuad* big = system(10000, 10);
  CCParticleSystemQuad* tooMuch = system(10000, 20);
  join(big, 0);
  // 10000 + 10000 quads exceed the limit of 16384. The second attempt shows that a refusal can be
  // repeated without changing anything.
  batch->addChild(tooMuch);
  batch->addChild(tooMuch);
  expectRanges({big});
  EXPECT_EQ(tooMuch->getBatchNode(), nullptr);
  // Six refusals, one line: the node's first.
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("does not draw with the batch node's texture (the batch node logs its first refused child "
                     "only)"),
            std::string::npos)
      << log;

  // A batched system keeps its total.
  big->setTotalParticles(20);
  // Neither growing nor shrinking the total takes effect, and a new initialisation is refused. A
  // different total would no longer match the length of the run held in the atlas.
  big->setTotalParticles(5);
  EXPECT_EQ(big->getTotalParticles(), 10000u);
  EXPECT_FALSE(big->initWithTotalParticles(5));

  // A batch node whose image did not load accepts nothing and draws nothing.
  CCParticleBatchNode* empty = CCParticleBatchNode::create("missing.png", 4);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getTexture(), nullptr);
  // The system has a texture and the batch node has none, so the two do not match.
  empty->addChild(system(2, 10));
  EXPECT_EQ(empty->getChildrenCount(), 0u);
  resetGLCallCounts();
  empty->visit();
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 0u);
}

// The batch node draws the atlas in one go, so a hidden child has to vanish through its quads.
// That happens in the update following setVisible, not in the visit.
TEST_F(CCParticleBatchNodeTest, AHiddenSystemLeavesNothingOnScreen) {
  CCParticleSystemQuad* shown = system(3, 60, {1, 0, 0, 1});
  CCParticleSystemQuad* hidden = system(3, 120, {0, 0, 1, 1});
  batch->addChild(shown);
  batch->addChild(hidden);
  shown->update(0.01f);
  hidden->update(0.01f);
  hidden->setVisible(false);
  hidden->update(0.01f);
  beginPixelFrame(kBlack);
  batch->visit();
  EXPECT_TRUE(colorNear(readPixel(60, 100), kRed, 0));
  EXPECT_TRUE(colorNear(readPixel(120, 100), kBlack, 0));
  // Shown again, its particles come back at the next update.
  hidden->setVisible(true);
  hidden->update(0.01f);
  beginPixelFrame(kBlack);
  batch->visit();
  EXPECT_TRUE(colorNear(readPixel(120, 100), kBlue, 0));
}

TEST_F(CCParticleBatchNodeTest, BlendFunctionAndAtlasOwnership) {
  CCParticleSystemQuad* first = system(1, 10);
  // Set before the add, because the batch node takes its blend function from the first child. The
  // second child leaves it unchanged.
  first->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
  CCParticleSystemQuad* second = system(1, 20);
  batch->addChild(first);
  batch->addChild(second);
  EXPECT_EQ(batch->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(batch->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE));

  CCTextureAtlas* old = batch->getTextureAtlas();
  // Keeps the old atlas alive after the batch node drops it, so that its count can still be read
  // and the atlas put back.
  old->retain();
  const unsigned int oldCount = old->retainCount();
  CCTextureAtlas* atlas = CCTextureAtlas::createWithTexture(texture, 8);
  const unsigned int newCount = atlas->retainCount();
  // The setter releases the old atlas and retains the new one, so one count falls by 1 and the
  // other rises by 1.
  batch->setTextureAtlas(atlas);
  EXPECT_EQ(old->retainCount(), oldCount - 1);
  EXPECT_EQ(atlas->retainCount(), newCount + 1);
  batch->setTextureAtlas(old);
  old->release();
}

}  // namespace
}  // namespace gx::test
