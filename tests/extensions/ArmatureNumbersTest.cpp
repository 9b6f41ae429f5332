// Numbers that could stop an armature: speeds that are no number, delays and
// times of any size, and bones without displays played frame after frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ArmatureRig.h"
#include "engine/core/CCArray.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"

namespace gx::test {
namespace {

using namespace extension;

constexpr int kHalf = 1 << 23;  // half of the longest movement

/// Counts its updates.
class CountingArmature : public CCArmature {
 public:
  static CountingArmature* create(const char* name) {
    auto* armature = new CountingArmature();
    armature->init(name, static_cast<const char*>(nullptr));
    armature->autorelease();
    return armature;
  }
  void update(float dt) override {
    ++updates;
    CCArmature::update(dt);
  }
  int updates = 0;
};

class ArmatureNumbersTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    // The arm goes from 0 to 100 and back over the longest movement there is.
    CCMovementData* far = movementData("far", 2 * kHalf, 0, true);
    addTimeline(far, "arm", {{0, 0, 0, kHalf, 0, 0, 1}, {100, 0, 0, kHalf, 0, 0, 1}});
    m_walkerAnimation->addMovement(far);
    // The root (no displays) gets a key frame every frame naming display 0.
    CCMovementData* bob = movementData("bob", 4, 0, true);
    addTimeline(bob, "root", {{100, 100, 0, 1, 0, 0}, {100, 101, 0, 1, 0, 0}, {100, 102, 0, 1, 0, 0},
                              {100, 101, 0, 1, 0, 0}});
    addTimeline(bob, "arm", {{20, 0, 0, 2, 0, 0, 1}, {20, 4, 0, 2, 0, 0, 1}});
    m_walkerAnimation->addMovement(bob);
    registerRig();
  }

  static bool finite(const CCRect& box) {
    return std::isfinite(box.origin.x) && std::isfinite(box.origin.y) && std::isfinite(box.size.width) &&
           std::isfinite(box.size.height);
  }
};

TEST_F(ArmatureNumbersTest, ADelayOfAnySizeEntersTheLoopAtOnce) {
  // The entry starts at 1 - delay of the timeline, whole passes dropped:
  // these times are exact in single precision.
  struct Case {
    float delay;
    float x;
  } const cases[] = {
      {-0.5f, 100},  // half way: the second key frame
      {-0.25f, 50},  // a quarter in: half way to the second
      {-1e10f, 0},   // 10^10 + 1 passes round to 10^10 whole ones: the start
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    m_walkerAnimation->getMovement("far")->getMovementBoneData("arm")->delay = c.delay;
    CCArmature* armature = CCArmature::create("walker");
    armature->getAnimation()->play("far");
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->x, c.x);
    step(armature, 3);
    EXPECT_TRUE(finite(armature->boundingBox()));
  }
}

TEST_F(ArmatureNumbersTest, ASpeedThatIsNoNumberIsRefusedAndTheOldOneKept) {
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float speed;
    const char* log;
  } const cases[] = {
      {std::nanf(""), "GX: CCArmatureAnimation: speed nan of \"walker\" is not a finite number; the speed stays 2\n"},
      {infinity, "GX: CCArmatureAnimation: speed inf of \"walker\" is not a finite number; the speed stays 2\n"},
      {-infinity, "GX: CCArmatureAnimation: speed -inf of \"walker\" is not a finite number; the speed stays 2\n"},
      // Finite but so large that a long frame counts past every float:
      // that step is not taken.
      {3e38f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    CCArmature* armature = CCArmature::create("walker");
    CCArmatureAnimation* animation = armature->getAnimation();
    animation->play("bob");
    animation->setAnimationScale(2);
    step(armature);
    testing::internal::CaptureStdout();
    animation->setAnimationScale(c.speed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log);
    if (*c.log) EXPECT_EQ(animation->getAnimationScale(), 2);
    armature->update(2 * frame());
    const CCRect box = armature->boundingBox();
    EXPECT_TRUE(finite(box));
    EXPECT_GT(box.size.width, 0) << "still drawn";
    // A sound speed plays on.
    animation->setAnimationScale(1);
    animation->play("bob");
    step(armature);
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->y, 2);
  }
}

TEST_F(ArmatureNumbersTest, ABoneWithoutDisplaysPlaysWithoutALogLine) {
  CCArmature* armature = CCArmature::create("walker");
  testing::internal::CaptureStdout();
  armature->getAnimation()->play("bob");
  step(armature, 13);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FLOAT_EQ(armature->getBone("root")->getTweenData()->y, 101) << "three passes and one frame";
}

TEST_F(ArmatureNumbersTest, APoseOfALongPlayIsCopiedInBoundedSteps) {
  CCArmature* source = CCArmature::create("walker");
  source->getAnimation()->play("bob");
  source->update(1000);  // a quarter of an hour in one long frame
  CountingArmature* copy = CountingArmature::create("walker");
  copy->updates = 0;
  copy->getAnimation()->copyPoseFrom(source->getAnimation());
  EXPECT_LE(copy->updates, 6001) << "the play's update and at most 6000 steps";
  EXPECT_EQ(copy->getAnimation()->getTweenList()->count(), 0u) << "left frozen";
  EXPECT_TRUE(finite(copy->boundingBox()));
}

}  // namespace
}  // namespace gx::test
