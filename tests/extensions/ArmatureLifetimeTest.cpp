// An armature's update runs from its enter to its exit: one never added or
// dropped after leaving the tree goes with its last reference, with every
// display node its bones made, and one moved to another parent plays on.
#include <gtest/gtest.h>

#include <functional>

#include "ArmatureRig.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"

namespace gx::test {
namespace {

using namespace extension;

class ArmatureLifetimeTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    // The arm swings from x 0 to 40 and back in 20 frames.
    CCMovementData* wave = movementData("wave", 20, 0, true);
    addTimeline(wave, "arm", {{0, 0, 0, 10, 0, 0, 1}, {40, 0, 0, 10, 0, 0, 1}});
    m_walkerAnimation->addMovement(wave);
    registerRig();
    stage = CCNode::create();
    stage->retain();
    stage->onEnter();
  }
  void TearDown() override {
    stage->onExit();
    stage->release();
    ArmatureRigTest::TearDown();
  }

  static void frames(int count) {
    for (int i = 0; i < count; ++i) CCDirector::sharedDirector()->getScheduler()->update(frame());
  }

  CCNode* stage = nullptr;
};

TEST_F(ArmatureLifetimeTest, AnArmatureLetGoGoesWithItsDisplays) {
  struct Case {
    const char* name;
    std::function<void(CCArmature*)> letGo;
  };
  const Case cases[] = {
      {"never added (made ahead)", [](CCArmature*) {}},
      {"removed without cleanup", [&](CCArmature* a) {
         stage->addChild(a);
         a->getAnimation()->play("wave");
         frames(3);
         a->removeFromParentAndCleanup(false);
       }},
      {"removed with cleanup", [&](CCArmature* a) {
         stage->addChild(a);
         a->getAnimation()->play("wave");
         frames(3);
         a->removeFromParentAndCleanup(true);
       }},
      {"its displays hidden, then removed", [&](CCArmature* a) {
         stage->addChild(a);
         frames(1);
         a->getBone("pack")->changeDisplayByIndex(-1, true);
         a->getBone("spark")->changeDisplayByIndex(-1, true);
         frames(1);
         stage->removeChild(a, true);
       }},
  };
  // What a first armature, a first frame and the stage's first child make
  // and keep (the particle display's texture, the stage's child list) is
  // made before counting.
  stage->addChild(CCArmature::create("walker"));
  frames(1);
  stage->removeAllChildren();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drainPool();
    const unsigned int before = CCObject::liveObjectCount();
    CCArmature* walker = CCArmature::create("walker");
    ASSERT_NE(walker, nullptr);
    // Its bones hold a nested armature and a particle system.
    ASSERT_NE(dynamic_cast<CCArmature*>(walker->getBone("pack")->getDisplayManager()->getDisplayRenderNode()),
              nullptr);
    ASSERT_NE(walker->getBone("spark")->getDisplayManager()->getDisplayRenderNode(), nullptr);
    c.letGo(walker);
    drainPool();
    EXPECT_EQ(CCObject::liveObjectCount(), before);
  }
}

TEST_F(ArmatureLifetimeTest, AnArmaturePlaysWhileInTheRunningTreeAndAfterAMove) {
  CCArmature* walker = CCArmature::create("walker");
  CCArmatureAnimation* animation = walker->getAnimation();
  animation->play("wave");
  const float played = animation->getCurrentPercent();
  frames(2);
  EXPECT_EQ(animation->getCurrentPercent(), played) << "not in the tree: not stepped";

  stage->addChild(walker);
  frames(4);
  const float inTree = animation->getCurrentPercent();
  EXPECT_NE(inTree, played);
  walker->pauseSchedulerAndActions();
  frames(4);
  EXPECT_EQ(animation->getCurrentPercent(), inTree) << "paused with the node";
  walker->resumeSchedulerAndActions();
  frames(4);
  EXPECT_NE(animation->getCurrentPercent(), inTree);

  // Taken off with cleanup and added elsewhere, its movement goes on, and
  // a new one plays.
  walker->retain();
  walker->removeFromParentAndCleanup(true);
  CCNode* other = CCNode::create();
  stage->addChild(other);
  other->addChild(walker);
  walker->release();
  const float moved = animation->getCurrentPercent();
  frames(4);
  EXPECT_NE(animation->getCurrentPercent(), moved);
  animation->play("wave");
  frames(2);
  const float replayed = animation->getCurrentPercent();
  frames(4);
  EXPECT_NE(animation->getCurrentPercent(), replayed);
}

}  // namespace
}  // namespace gx::test
