// Bones taken off an armature: what goes, what stays, and that nothing left
// behind points at a bone that went (run under the sanitizers).
#include <gtest/gtest.h>

#include <functional>

#include "ArmatureRig.h"
#include "ParticleFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCNode.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCBone.h"

namespace gx::test {
namespace {

using namespace extension;

// Also the colour each frame is cleared to, so reading it means that nothing was drawn at that
// place.
const Rgba kBlackPixel = {0, 0, 0, 255};
const Rgba kRedPixel = {255, 0, 0, 255};

// Gives each test a walker and, on request, a scene around it. The fixture keeps one reference to
// each, so that draining the pool in the middle of a test frees the removed bones but not the
// armature itself.
class ArmatureBoneRemovalTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    registerRig();
  }

  /// A walker in its first pose, inside an entered scene when `running`;
  /// the test holds it until it leaves the scene, as a game holds one it
  /// made ahead.
  CCArmature* walker(bool running) {
    CCArmature* armature = CCArmature::create("walker");
    // Without this reference a walker that is in no scene would go with the first drain of the
    // pool.
    armature->retain();
    m_armature = armature;
    if (running) {
      m_scene = CCNode::create();
      m_scene->retain();
      m_scene->addChild(armature);
      // The scene enters after the armature has joined it, so that the armature is entered along
      // with it.
      m_scene->onEnter();
    }
    return armature;
  }

  // The scene exits before its children are removed, and the pool is drained last, once the
  // fixture's own references are given up. Both pointers are reset to null, so a test can call
  // this after each round and TearDown can call it again.
  void leaveScene() {
    if (m_scene) {
      m_scene->onExit();
      m_scene->removeAllChildren();
      m_scene->release();
      m_scene = nullptr;
    }
    if (m_armature) {
      m_armature->release();
      m_armature = nullptr;
    }
    drainPool();
  }

  // Cleans up also when a failed ASSERT has ended the test early, before its own call to
  // leaveScene.
  void TearDown() override {
    leaveScene();
    ArmatureRigTest::TearDown();
  }

  // Visits the armature directly instead of through the scene, so it also works for a walker that
  // is in none.
  static Rgba pixelAt(CCArmature* armature, int x, int y) {
    beginPixelFrame({0, 0, 0, 255});
    armature->visit();
    return readPixel(x, y);
  }

  CCNode* m_scene = nullptr;
  CCArmature* m_armature = nullptr;
};

TEST_F(ArmatureBoneRemovalTest, AChildOfABoneTakenOffStaysABoneOfTheArmature) {
  // What is then done to the hand once its parent is gone; each action relies on the hand still
  // being a full member of the armature.
  struct FollowUp {
    const char* name;
    std::function<void(CCArmature*, CCBone*)> call;
  } const followUps[] = {
      {"moved under another bone",
       [](CCArmature* a, CCBone* hand) {
         a->changeBoneParent(hand, "leg");
         EXPECT_EQ(hand->getParentBone(), a->getBone("leg"));
       }},
      {"taken off with what is below it",
       [](CCArmature* a, CCBone* hand) {
         a->removeBone(hand, true);
         EXPECT_EQ(a->getBone("hand"), nullptr);
       }},
      {"dropped into an armature of its own",
       [](CCArmature* a, CCBone* hand) {
         CCArmature* dropped = a->dropBoneToArmature("hand");
         // ASSERT leaves only this lambda, so the round still goes on to its update and clean-up.
         // The very same bone object moves over and has no parent in its new armature.
         ASSERT_NE(dropped, nullptr);
         EXPECT_EQ(dropped->getBone("hand"), hand);
         EXPECT_EQ(hand->getParentBone(), nullptr);
       }},
  };
  for (bool running : {false, true}) {
    for (const FollowUp& followUp : followUps) {
      SCOPED_TRACE(std::string(followUp.name) + (running ? ", running" : ", not running"));
      CCArmature* a = walker(running);
      CCBone* root = a->getBone("root");
      CCBone* hand = a->getBone("hand");
      // With false, the bones below stay: the hand moves up to the arm's former parent, the root.
      a->removeBone(a->getBone("arm"), false);
      drainPool();  // the arm is gone

      EXPECT_EQ(a->getBone("hand"), hand);
      EXPECT_EQ(hand->getParentBone(), root) << "hung where the arm hung";
      EXPECT_TRUE(root->getChildren()->containsObject(hand));
      EXPECT_EQ(hand->getArmature(), a);
      // Still posed under the root, so still drawn: 20 right of the root.
      a->update(frame());
      EXPECT_EQ(pixelAt(a, 120, 100), kRedPixel);

      followUp.call(a, hand);
      drainPool();
      a->update(frame());
      // The colour is ignored; drawing after the drain walks everything that is left, which is
      // where a pointer to a freed bone would be used.
      pixelAt(a, 0, 0);
      // The next round makes a new walker, so this one has to go now.
      leaveScene();
    }
  }
}

TEST_F(ArmatureBoneRemovalTest, ARecursiveRemovalTakesEveryBoneBelowOut) {
  // The two name lists together cover the six bones of the rig, so the length of kept is also the
  // number of bones expected afterwards.
  struct Case {
    const char* bone;
    std::vector<const char*> gone;
    std::vector<const char*> kept;
  } const cases[] = {
      {"arm", {"arm", "hand"}, {"root", "leg", "spark", "pack"}},
      {"root", {"root", "arm", "hand", "leg", "spark", "pack"}, {}},
  };
  for (bool running : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bone) + (running ? ", running" : ", not running"));
      CCArmature* a = walker(running);
      a->getAnimation()->play("idle");
      // The hand lies below both bones that are removed, so the foot bone must be cleared for a
      // bone that goes only because one above it does.
      a->setFootBone(a->getBone("hand"));
      a->removeBone(a->getBone(c.bone), true);
      drainPool();

      for (const char* name : c.gone) EXPECT_EQ(a->getBone(name), nullptr) << name;
      for (const char* name : c.kept) EXPECT_NE(a->getBone(name), nullptr) << name;
      // The dictionary finds bones by name and the child list is a separate record, so both must
      // shrink to the same number.
      EXPECT_EQ(a->getBoneDic()->count(), c.kept.size());
      EXPECT_EQ(a->getChildrenCount(), c.kept.size());
      EXPECT_EQ(a->getFootBone(), nullptr);
      a->update(frame());
      // In the whole rig the arm shows at x = 120 and the hand at 140, both at y = 100.
      EXPECT_EQ(pixelAt(a, 140, 100), kBlackPixel) << "the hand is not drawn";
      EXPECT_EQ(pixelAt(a, 120, 100), kBlackPixel) << "nor the arm";
      // The leg at (100, 60) survives the removal of the arm but not that of the root.
      EXPECT_EQ(pixelAt(a, 100, 60), c.kept.empty() ? kBlackPixel : kRedPixel) << "the leg";
      leaveScene();
    }
  }
}

TEST_F(ArmatureBoneRemovalTest, ABoneBelongsToOneArmatureAtATime) {
  CCArmature* a = walker(true);
  CCArmature* b = CCArmature::create("walker");
  CCBone* arm = b->getBone("arm");
  testing::internal::CaptureStdout();
  // The bone still belongs to b, so the call is refused with a log line and changes neither its
  // armature nor its parent.
  a->addBone(arm, "root");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCArmature: addBone: bone \"arm\" is already a bone of \"walker\"\n");
  EXPECT_EQ(arm->getArmature(), b);
  EXPECT_EQ(arm->getParentBone(), b->getBone("root"));
  drainPool();  // b and its bones are gone

  // A bone taken off may go back before the frame ends.
  CCBone* hand = a->getBone("hand");
  // No drain happens between these two calls, so the bone must outlive its removal for addBone to
  // take it back. The drain afterwards must not take it away from its new place.
  a->removeBone(hand, true);
  a->addBone(hand, "leg");
  drainPool();
  EXPECT_EQ(a->getBone("hand"), hand);
  EXPECT_EQ(hand->getParentBone(), a->getBone("leg"));
  a->update(frame());
  // The leg is at (100, 60), which puts the hand at x = 100 + 20.
  EXPECT_EQ(pixelAt(a, 120, 60), kRedPixel) << "20 right of the leg";
}

TEST_F(ArmatureBoneRemovalTest, AFootBoneGoesWithItsBones) {
  CCArmature* a = walker(false);
  a->setFootBone(a->getBone("arm"));
  // A second init replaces the bones, so the foot bone set above refers to one that goes. The cast
  // gives the null argument a definite type for choosing the overload.
  ASSERT_TRUE(a->init("walker", static_cast<const char*>(nullptr)));
  drainPool();
  EXPECT_EQ(a->getFootBone(), nullptr) << "the bones of the first init are gone";

  // The same name now finds the arm made by the second init.
  a->setFootBone(a->getBone("arm"));
  // Removal without the bones below must clear the foot bone too, and at once, before any drain.
  a->removeBone(a->getBone("arm"), false);
  EXPECT_EQ(a->getFootBone(), nullptr);
  // Playing and updating afterwards runs the armature without a foot bone and without its arm.
  a->getAnimation()->play("idle");
  a->update(frame());
}

}  // namespace
}  // namespace gx::test
