// Misuse of the armature runtime: each case logs one line naming what is at
// fault and leaves nothing broken behind (run under the sanitizers).
#include <gtest/gtest.h>

#include <functional>

#include "ArmatureRig.h"
#include "ParticleFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"

namespace gx::test {
namespace {

using namespace extension;

// Builds one skeleton entry. An empty parent makes a top bone. With a frame name the bone gets a
// single sprite display, at index 0; without one its display list stays empty. Neither the parent
// nor the frame is checked here, so faulty names reach armature creation unchanged.
CCBoneData* boneRecord(const char* name, const char* parent, const char* frame = nullptr) {
  CCBoneData* data = CCBoneData::create();
  data->name = name;
  data->parentName = parent;
  if (frame) {
    CCSpriteDisplayData* display = CCSpriteDisplayData::create();
    display->displayName = frame;
    data->addDisplayData(display);
  }
  return data;
}

// Adds to the rig the faulty records the tests need. They are only stored during SetUp; the log
// lines come later, when a test creates an armature from them or plays a movement.
class ArmatureMisuseTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    CCMovementData* reach = movementData("reach", 2, 0, true);
    // The sixth value of a key frame is its display index. The first key asks for display 3 of an
    // arm that has one display, and lasts one frame; the second asks for display 0. So play() logs
    // at once, and a single step brings the arm back.
    addTimeline(reach, "arm", {{20, 0, 0, 1, 0, 3, 1}, {20, 0, 0, 1, 0, 0, 1}});
    // This is the walker's second movement, so the index messages below speak of 2 movements and
    // index 2 is the first one past the end. Another movement added here changes those texts.
    m_walkerAnimation->addMovement(reach);
    registerRig();
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();

    // Bones whose parents form a cycle, a bone under an unknown parent, a
    // skin of a missing frame, and a display of the armature itself.
    CCArmatureData* odd = CCArmatureData::create();
    odd->name = "odd";
    odd->addBoneData(boneRecord("a", "b", "red.png"));
    // With "a" under "b" and "b" under "a" one link has to give way. The expected outcome is that
    // "a" keeps "b" as parent and "b" stays a top bone.
    odd->addBoneData(boneRecord("b", "a"));
    // Carries two faults at once, an unknown parent and a missing frame, and so accounts for two
    // of the expected log lines.
    odd->addBoneData(boneRecord("orphan", "nobody", "missing.png"));
    CCBoneData* self = boneRecord("self", "");
    CCArmatureDisplayData* nested = CCArmatureDisplayData::create();
    nested->displayName = "odd";
    self->addDisplayData(nested);
    odd->addBoneData(self);
    CCAnimationData* oddAnimation = CCAnimationData::create();
    oddAnimation->name = "odd";
    manager->addArmatureData("odd", odd);
    // An animation record is needed even without movements: creation looks for it first and would
    // otherwise return null before reaching the bones.
    manager->addAnimationData("odd", oddAnimation);

    CCAnimationData* lonely = CCAnimationData::create();
    lonely->name = "lonely";
    // Only the animation half is registered, so creation passes the first lookup and fails on the
    // skeleton. A name with neither record reports the missing animation instead.
    manager->addAnimationData("lonely", lonely);
  }

  // Returns what the call prints to stdout. GoogleTest allows one stdout capture at a time, so the
  // call must not start its own. An expectation that fails inside the call prints there too and
  // ends up in the returned text.
  static std::string logOf(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

// The cases share one walker and run in table order, and the checks after the loop rely on what
// they leave behind: the "reach" case leaves the arm without a display, and the "odd" case fills
// in the pointer declared here.
TEST_F(ArmatureMisuseTest, EachMisuseLogsAndLeavesTheArmatureWhole) {
  CCArmature* walker = CCArmature::create("walker");
  ASSERT_NE(walker, nullptr);
  CCArmature* odd = nullptr;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* log;
  } const cases[] = {
      {"playByIndex past the list", [&] { walker->getAnimation()->playByIndex(2); },
       "GX: CCArmatureAnimation: movement index 2 is outside the 2 movements; nothing played\n"},
      {"playByIndex below 0", [&] { walker->getAnimation()->playByIndex(-1); },
       "GX: CCArmatureAnimation: movement index -1 is outside the 2 movements; nothing played\n"},
      {"a display index past the list", [&] { walker->getAnimation()->play("reach"); },
       "GX: CCDisplayManager: display 3 of bone \"arm\" is past its 1 displays; nothing shown\n"},
      {"unknown, cyclic and self-nesting records", [&] { odd = CCArmature::create("odd"); },
       "GX: CCArmature: bone \"b\" of \"odd\" has its own descendant \"a\" as parent; it stays a top bone\n"
       "GX: CCArmature: armature \"odd\" has no bone \"nobody\"\n"
       "GX: ArmatureDisplayFactory: no sprite frame \"missing.png\" for bone \"orphan\"; the display shows nothing\n"
       "GX: ArmatureDisplayFactory: bone \"self\" cannot show armature \"odd\" inside itself; no display made\n"},
      {"an animation without skeleton", [] { EXPECT_EQ(CCArmature::create("lonely"), nullptr); },
       "GX: CCArmature: no armature data named \"lonely\"\n"},
      {"no records at all", [] { EXPECT_EQ(CCArmature::create("nothing"), nullptr); },
       "GX: CCArmature: no animation data named \"nothing\"\n"},
      {"a sprite of a bone without skin", [&] { EXPECT_EQ(walker->copyBoneToSprite("root"), nullptr); },
       "GX: CCArmature: bone \"root\" shows no sprite to copy\n"},
      {"a copy of a bone without sprite display shows nothing, as a bone without displays does",
       [&] { EXPECT_NE(walker->copyBoneToArmature("pack"), nullptr); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole text is compared, so an extra line, a missing one or a changed order fails. An
    // empty string means the call must be silent.
    EXPECT_EQ(logOf(c.call), c.log);
  }

  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->getBone("a")->getParentBone(), odd->getBone("b"));
  EXPECT_EQ(odd->getBone("b")->getParentBone(), nullptr);
  EXPECT_EQ(odd->getBone("orphan")->getParentBone(), nullptr);
  EXPECT_TRUE(odd->getTopBoneList()->containsObject(odd->getBone("orphan")));
  // The "odd" animation has no movement to choose a display, so both bones are told to show index
  // 0 before the armature is drawn.
  odd->getBone("orphan")->changeDisplayByIndex(0, true);
  odd->getBone("self")->changeDisplayByIndex(0, true);
  EXPECT_EQ(odd->getBone("self")->getDisplayManager()->getDisplayRenderNode(), nullptr);
  beginPixelFrame({0, 0, 0, 255});
  odd->visit();
  // The pixel still has the clear colour, so visiting bones with nothing to show drew nothing
  // here.
  EXPECT_EQ(readPixel(0, 0), (Rgba{0, 0, 0, 255}));

  // The arm shows nothing while its key frame names a display it lacks.
  EXPECT_EQ(walker->getBone("arm")->getDisplayManager()->getDisplayRenderNode(), nullptr);
  // One frame ends the first key of "reach" and arrives at the second, which names display 0.
  step(walker);
  EXPECT_NE(walker->getBone("arm")->getDisplayManager()->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmatureMisuseTest, AnAnimationWithoutMovementsGivesNoFirstPose) {
  // Takes the place of the rig's "walker" animation, so it must come before the create call.
  // Without a first movement no bone is posed or shown, and the size and anchor stay 0.
  CCArmatureDataManager::sharedArmatureDataManager()->addAnimationData("walker", CCAnimationData::create());
  CCArmature* walker = CCArmature::create("walker");
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->getBone("arm")->getDisplayManager()->getDisplayRenderNode(), nullptr);
  EXPECT_EQ(walker->getContentSize().width, 0);
  EXPECT_EQ(walker->getAnchorPoint().x, 0);
}

TEST_F(ArmatureMisuseTest, InitAgainLeavesTheUpdateAsTheTreeHasIt) {
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  // The cast gives both list elements the same type; a bare nullptr beside a string would not
  // compile. Null stands for an armature made without a name.
  for (const char* name : {static_cast<const char*>(nullptr), "walker"}) {
    SCOPED_TRACE(name ? name : "new_armature");
    CCArmature* armature = name ? CCArmature::create(name) : CCArmature::create();
    ASSERT_NE(armature, nullptr);
    // The cast picks the overload taking a parent bone, as init also accepts a string in that
    // position.
    auto initAgain = [&] { return name ? armature->init(name, static_cast<CCBone*>(nullptr)) : armature->init(); };
    CCNode* scene = CCNode::create();
    scene->addChild(armature);
    EXPECT_TRUE(initAgain());
    EXPECT_FALSE(scheduler->isTargetScheduled(armature)) << "out of the running tree: not scheduled";
    scene->onEnter();
    EXPECT_TRUE(initAgain());
    EXPECT_TRUE(scheduler->isTargetScheduled(armature)) << "running: still scheduled";
    scene->onExit();
    EXPECT_FALSE(scheduler->isTargetScheduled(armature));
  }
}

// The steps build on each other: "hand" must still hang below "root" when the refused move is
// tried, and is dropped only afterwards.
TEST_F(ArmatureMisuseTest, BoneSurgeryMovesAndCopiesBones) {
  CCArmature* walker = CCArmature::create("walker");
  // A scale other than 1 lets the later check show that the dropped armature takes it over.
  walker->setScaleX(2);
  CCNode* scene = CCNode::create();
  scene->addChild(walker);
  scene->onEnter();

  // A running bone removed lives to the end of the frame, then goes.
  CCBone* leg = walker->getBone("leg");
  walker->removeBone(leg, true);
  EXPECT_EQ(walker->getBone("leg"), nullptr);
  EXPECT_EQ(leg->getArmature(), nullptr);

  // A top bone that gets a parent leaves the top list.
  CCBone* spark = walker->getBone("spark");
  walker->changeBoneParent(spark, "arm");
  EXPECT_EQ(spark->getParentBone(), walker->getBone("arm"));
  CCArmature* pair = CCArmature::create();
  CCBone* one = CCBone::create("one");
  CCBone* two = CCBone::create("two");
  pair->addBone(one, "");
  pair->addBone(two, "");
  // Both bones start in the top list, so the count must go from 2 to 1.
  pair->changeBoneParent(two, "one");
  EXPECT_EQ(pair->getTopBoneList()->count(), 1u);
  EXPECT_EQ(two->getParentBone(), one);
  EXPECT_EQ(logOf([&] { walker->changeBoneParent(walker->getBone("root"), "hand"); }),
            "GX: CCArmature: bone \"root\" cannot move under its own descendant \"hand\"\n");
  EXPECT_TRUE(walker->getTopBoneList()->containsObject(walker->getBone("root")));

  CCArmature* dropped = walker->dropBoneToArmature("hand");
  ASSERT_NE(dropped, nullptr);
  // Keeps the dropped armature alive through the pool drain below; the release at the end of the
  // test pairs with it.
  dropped->retain();
  EXPECT_EQ(walker->getBone("hand"), nullptr);
  EXPECT_NE(dropped->getBone("hand"), nullptr);
  EXPECT_EQ(dropped->getScaleX(), 2);
  EXPECT_EQ(dropped->getBone("hand")->getArmature(), dropped);

  // Copying, unlike dropping, leaves the bone in the walker, which is why "arm" can be copied
  // again as a sprite.
  CCArmature* copied = walker->copyBoneToArmature("arm");
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->getBone("arm")->getDisplayManager()->getDisplayRenderNode(), nullptr);
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      CCSpriteFrame::createWithTexture(m_red, CCRect(0, 0, 8, 8)), "arm.png");
  EXPECT_NE(walker->copyBoneToSprite("arm"), nullptr);
  EXPECT_EQ(walker->dropBoneToArmature("nobody"), nullptr);

  // The dropped bone draws into its new armature's atlas, also once the old
  // armature is gone.
  scene->onExit();
  scene->removeAllChildren();
  // Objects from create() live until the pool is drained, so the walker is not gone before this
  // line. The scene, the walker and the other unretained armatures must not be used after it.
  drainPool();
  // It keeps its last pose, at (140, 100) in armature space.
  dropped->setScaleX(1);
  beginPixelFrame({0, 0, 0, 255});
  dropped->visit();
  EXPECT_EQ(readPixel(140, 100), (Rgba{255, 0, 0, 255}));
  dropped->release();
}

}  // namespace
}  // namespace gx::test
