// Movements played frame by frame: blend-in, eased and held segments, wraps,
// once-through ends, events, the foot bone and nested armatures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArmatureRig.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/core/CCArray.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCTween.h"

namespace gx::test {
namespace {

using namespace extension;

struct Pose {
  long double x = 0, y = 0, rotation = 0;
};

struct Matrix {
  long double a, b, c, d, tx, ty;
};

Matrix local(const Pose& p) {
  return {std::cos(p.rotation), std::sin(p.rotation), -std::sin(p.rotation), std::cos(p.rotation), p.x, p.y};
}

/// `first` applied first, then `second`.
Matrix concat(const Matrix& m, const Matrix& n) {
  return {m.a * n.a + m.b * n.c,          m.a * n.b + m.b * n.d,          m.c * n.a + m.d * n.c,
          m.c * n.b + m.d * n.d,          m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
}

// Three float matrix products of entries up to 1 and offsets up to a few
// hundred: each step rounds by at most a few float steps of 300 (2e-5).
constexpr double kTolerance = 2e-4;

void expectTransform(CCBone* bone, const Matrix& want) {
  const CCAffineTransform& t = bone->getWorldTransform();
  EXPECT_NEAR(t.a, static_cast<double>(want.a), kTolerance) << bone->getName();
  EXPECT_NEAR(t.b, static_cast<double>(want.b), kTolerance) << bone->getName();
  EXPECT_NEAR(t.c, static_cast<double>(want.c), kTolerance) << bone->getName();
  EXPECT_NEAR(t.d, static_cast<double>(want.d), kTolerance) << bone->getName();
  EXPECT_NEAR(t.tx, static_cast<double>(want.tx), kTolerance) << bone->getName();
  EXPECT_NEAR(t.ty, static_cast<double>(want.ty), kTolerance) << bone->getName();
}

const long double kPi = 3.14159265358979323846264338327950288L;

class ArmaturePlayTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    // A loop of 24 frames entered in 4: the root turns a quarter; the arm
    // eases in (quad) from 0 to 20, holds, then goes linearly from 40 back.
    CCMovementData* swing = movementData("swing", 24, 4, true);
    addTimeline(swing, "root", {{100, 100, static_cast<float>(kPi / 2), 24, 0, -1}});
    addTimeline(swing, "arm", {{0, 0, 0, 10, 4, 0, 1}, {20, 0, 0, 10, 10000, 0, 1}, {40, 0, 0, 4, 0, 0, 1, "end"}});
    m_walkerAnimation->addMovement(swing);
    // Once through in 10 frames after a blend-in of 2.
    CCMovementData* hop = movementData("hop", 10, 2, false);
    addTimeline(hop, "arm", {{0, 0, 0, 5, 0, 0, 1}, {50, 0, 0, 5, 0, 0, 1}});
    m_walkerAnimation->addMovement(hop);
    // Ends on a held key frame.
    CCMovementData* freeze = movementData("freeze", 3, 0, false);
    addTimeline(freeze, "arm", {{0, 0, 0, 1, 0, 0, 1}, {8, 0, 0, 1, 10000, 0, 1}, {12, 0, 0, 1, 10000, 0, 1}});
    m_walkerAnimation->addMovement(freeze);
    // Frame events on a bone and its child on the same key frame.
    CCMovementData* clap = movementData("clap", 4, 0, true);
    addTimeline(clap, "arm", {{0, 0, 0, 2, 0, 0, 1, "armEvent"}, {0, 0, 0, 2, 0, 0, 1}});
    addTimeline(clap, "hand", {{0, 0, 0, 2, 0, 0, 2, "handEvent"}, {0, 0, 0, 2, 0, 0, 2}});
    m_walkerAnimation->addMovement(clap);
    // The root walks 10 to the right in 10 frames, the pack sways.
    CCMovementData* walk = movementData("walk", 10, 0, true);
    addTimeline(walk, "root", {{100, 100, 0, 5, 0, -1}, {105, 100, 0, 5, 0, -1}});
    addTimeline(walk, "pack", {{-60, 0, 0, 5, 0, 0, 5, "", "spin"}, {-40, 10, 0, 5, 0, 0, 5}});
    m_walkerAnimation->addMovement(walk);
    registerRig();
  }
};

TEST_F(ArmaturePlayTest, FirstPoseComesFromTheFirstMovement) {
  CCArmature* armature = CCArmature::create("walker");
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(armature->getTopBoneList()->count(), 1u);
  CCBone* hand = armature->getBone("hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getParentBone(), armature->getBone("arm"));
  expectTransform(hand, concat(concat(local({20, 0, 0}), local({20, 0, 0})), local({100, 100, 0})));
  EXPECT_EQ(armature->getBone("root")->getDisplayManager()->getDisplayRenderNode(), nullptr);
}

TEST_F(ArmaturePlayTest, BlendInEasedSegmentsHoldAndWrap) {
  RecordingArmature* armature = RecordingArmature::create("walker");
  ASSERT_NE(armature, nullptr);
  CCBone* root = armature->getBone("root");
  CCBone* arm = armature->getBone("arm");
  CCBone* hand = armature->getBone("hand");
  armature->getAnimation()->play("swing");

  // Half-way through the blend-in the blend factor is sin(pi/4).
  step(armature, 2);
  const long double blend = std::sin(kPi / 4);
  const Pose rootPose{100, 100, kPi / 2 * blend};
  const Matrix rootWorld = local(rootPose);
  expectTransform(root, rootWorld);
  expectTransform(arm, concat(local({20 - 20 * blend, 0, 0}), rootWorld));
  expectTransform(hand, concat(concat(local({20, 0, 0}), local({20 - 20 * blend, 0, 0})), rootWorld));

  // The loop's frames: quad-in from 0 to 20 over 10 frames.
  step(armature, 2);
  EXPECT_EQ(armature->events, (std::vector<std::string>{"start:swing"}));
  const Matrix turned = local({100, 100, kPi / 2});
  struct {
    int frame;
    long double x;
  } const expectations[] = {
      {5, 20 * 0.25L},   // quad in at t = 0.5
      {9, 20 * 0.81L},   // t = 0.9
      {12, 20 * 0.81L},  // easing 10000 holds the pose reached before it
      {19, 20 * 0.81L},
      {22, 40 - 40 * 0.5L},  // linear from 40 back to the first frame's 0
      {23, 40 - 40 * 0.75L},
      {24, 0},               // wrapped
  };
  int at = 0;
  for (const auto& e : expectations) {
    step(armature, e.frame - at);
    at = e.frame;
    SCOPED_TRACE(e.frame);
    expectTransform(arm, concat(local({e.x, 0, 0}), turned));
  }
  EXPECT_EQ(armature->events, (std::vector<std::string>{"start:swing", "frame:arm:end", "loop:swing"}));

  // One long step from frame 18 across the last key frame and the wrap
  // arrives at that key frame too.
  step(armature, 18);
  armature->events.clear();
  armature->update(8 * frame());
  EXPECT_EQ(armature->events, (std::vector<std::string>{"frame:arm:end", "loop:swing"}));
  expectTransform(arm, concat(local({20 * 0.04L, 0, 0}), turned));
}

TEST_F(ArmaturePlayTest, OnceThroughReportsStartAndCompleteAndHoldsTheLastFrame) {
  RecordingArmature* armature = RecordingArmature::create("walker");
  CCBone* arm = armature->getBone("arm");
  armature->getAnimation()->play("hop");
  step(armature, 2);
  EXPECT_EQ(armature->events, (std::vector<std::string>{"start:hop"}));
  // The movement's 10 frames (its key frames span 9).
  step(armature, 9);
  EXPECT_EQ(armature->events, (std::vector<std::string>{"start:hop"}));
  step(armature);
  EXPECT_EQ(armature->events, (std::vector<std::string>{"start:hop", "complete:hop"}));
  step(armature, 20);
  EXPECT_EQ(armature->events.size(), 2u);
  EXPECT_NEAR(arm->getTweenData()->x, 50, 1e-4);
  EXPECT_TRUE(armature->getAnimation()->isComplete());
}

TEST_F(ArmaturePlayTest, ABlendInAfterAHeldFrameMoves) {
  CCArmature* armature = CCArmature::create("walker");
  CCBone* arm = armature->getBone("arm");
  armature->getAnimation()->play("freeze");
  step(armature, 5);
  ASSERT_EQ(arm->getTween()->getFrameTweenEasing(), 10000);
  const float held = arm->getTweenData()->x;
  armature->getAnimation()->play("swing");
  step(armature, 2);
  EXPECT_NEAR(arm->getTweenData()->x, held - held * std::sin(3.14159265358979 / 4), 1e-4);
}

TEST_F(ArmaturePlayTest, FrameEventsComeFromChildrenBeforeParents) {
  RecordingArmature* armature = RecordingArmature::create("walker");
  armature->getAnimation()->play("clap");
  EXPECT_EQ(armature->events,
            (std::vector<std::string>{"frame:hand:handEvent", "frame:arm:armEvent", "start:clap"}));
  armature->events.clear();
  step(armature, 4);
  EXPECT_EQ(armature->events,
            (std::vector<std::string>{"frame:hand:handEvent", "frame:arm:armEvent", "loop:clap"}));
}

TEST_F(ArmaturePlayTest, TheFootBoneStaysPlanted) {
  CCArmature* armature = CCArmature::create("walker");
  CCBone* root = armature->getBone("root");
  armature->setScaleX(2);
  armature->setPosition(CCPoint(500, 40));
  armature->setFootBone(root);
  armature->getAnimation()->play("walk");
  for (int i = 0; i < 6; ++i) {
    const float x = armature->getPositionX();
    const float footX = root->getTweenData()->x;
    step(armature);
    EXPECT_NEAR(armature->getPositionX(), x - 2 * (root->getTweenData()->x - footX), 1e-3);
    EXPECT_EQ(armature->getPositionY(), 40);
  }
  // Five frames forward by 1, one back by 1.
  EXPECT_NEAR(armature->getPositionX(), 500 - 2 * 4, 1e-3);
}

TEST_F(ArmaturePlayTest, ANestedArmatureFollowsItsOuterBoneAndKeepsMoving) {
  CCArmature* armature = CCArmature::create("walker");
  CCBone* pack = armature->getBone("pack");
  armature->getAnimation()->play("idle");
  CCArmature* gizmo = pack->getChildArmature();
  ASSERT_NE(gizmo, nullptr);
  CCBone* tip = gizmo->getBone("tip");
  EXPECT_EQ(tip->getParentBone(), gizmo->getBone("base"));
  EXPECT_EQ(gizmo->getBone("base")->getParentBone(), pack);

  // The outer bone holds still; the nested movement goes on.
  const Matrix packWorld = local({40, 100, 0});
  step(armature, 5);
  expectTransform(tip, concat(local({0, 20, 0}), packWorld));
  step(armature, 12);
  expectTransform(tip, concat(local({0, 30 - 20 * 0.7L, 0}), packWorld));

  // The outer bone moves; on its second loop the nested armature follows.
  armature->getAnimation()->play("walk");
  step(armature, 23);  // 3 frames into its third loop, past the nested one's first
  const Matrix root = local({100 + 3, 100, 0});
  const Matrix outer = concat(local({-60 + 20 * 0.6L, 10 * 0.6L, 0}), root);
  expectTransform(pack, outer);
  expectTransform(gizmo->getBone("base"), outer);
}

// Every bone's world transform, the nested armature's included when the
// pack shows it.
std::vector<float> worldPoses(CCArmature* armature) {
  std::vector<float> values;
  auto add = [&](CCBone* bone) {
    const CCAffineTransform& t = bone->getWorldTransform();
    values.insert(values.end(), {t.a, t.b, t.c, t.d, t.tx, t.ty});
  };
  for (const char* name : {"root", "arm", "hand", "spark", "leg", "pack"}) add(armature->getBone(name));
  if (CCArmature* gizmo = armature->getBone("pack")->getChildArmature()) {
    for (const char* name : {"base", "tip"}) add(gizmo->getBone(name));
  }
  return values;
}

TEST_F(ArmaturePlayTest, TimePlayedBackwardsHoldsThePose) {
  // In the running scene, three frames in, a second of time played
  // backwards (a time scale of -1), then twenty frames forward.
  CCNode* stage = CCNode::create();
  stage->retain();
  stage->onEnter();
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  auto frames = [&](int count, float timeScale) {
    scheduler->setTimeScale(timeScale);
    for (int i = 0; i < count; ++i) scheduler->update(frame());
  };
  struct Run {
    std::vector<float> pose;
    std::vector<std::string> events;
  };
  auto run = [&](const char* movement, bool rewind) {
    RecordingArmature* armature = RecordingArmature::create("walker");
    stage->addChild(armature);
    armature->getAnimation()->play(movement);
    frames(3, 1);
    if (rewind) {
      const std::vector<float> held = worldPoses(armature);
      const std::vector<std::string> events = armature->events;
      frames(60, -1);
      EXPECT_EQ(worldPoses(armature), held);
      EXPECT_EQ(armature->events, events);
    }
    frames(20, 1);
    Run result{worldPoses(armature), armature->events};
    stage->removeChild(armature, true);
    return result;
  };
  // The walk moves the nested armature's bone (eight bones in all); the
  // swing, which hides it (six), is caught in its blend-in.
  for (const char* movement : {"walk", "swing"}) {
    SCOPED_TRACE(movement);
    const Run rewound = run(movement, true);
    const Run forward = run(movement, false);
    EXPECT_EQ(rewound.pose.size(), std::string(movement) == "walk" ? 48u : 36u);
    EXPECT_EQ(rewound.pose, forward.pose);
    EXPECT_EQ(rewound.events, forward.events);
  }
  stage->onExit();
  stage->release();
}

TEST_F(ArmaturePlayTest, ScalePauseResumeAndStop) {
  CCArmature* armature = CCArmature::create("walker");
  CCArmatureAnimation* animation = armature->getAnimation();
  CCBone* arm = armature->getBone("arm");
  animation->play("hop", 0);
  animation->setAnimationScale(2);
  EXPECT_EQ(arm->getTween()->getAnimationScale(), 2);
  // The empty entry phase counts one frame, the step two more: 2 of the 10
  // frames, 1.8 of the 9 the key frames span, at 10 per frame.
  step(armature);
  EXPECT_NEAR(arm->getTweenData()->x, 18, 1e-4);
  animation->pause();
  step(armature, 3);
  EXPECT_NEAR(arm->getTweenData()->x, 18, 1e-4);
  animation->resume();
  step(armature);
  EXPECT_NEAR(arm->getTweenData()->x, 36, 1e-4);
  animation->stop();
  EXPECT_EQ(animation->getTweenList()->count(), 0u);
  step(armature, 3);
  EXPECT_NEAR(arm->getTweenData()->x, 36, 1e-4);
}

}  // namespace
}  // namespace gx::test

namespace gx::test {
namespace {

TEST_F(ArmaturePlayTest, TheColourMatrixIsStateScriptsSetAndRead) {
  CCArmature* armature = CCArmature::create("walker");
  EXPECT_FALSE(armature->isGray());
  EXPECT_EQ(armature->getLight(), 1);
  armature->setGray(true);
  EXPECT_TRUE(armature->isGray());
  EXPECT_EQ(armature->getLight(), 0.299f);
  armature->setLight(0.5f);
  armature->setColorAdd(0.1f, 0.2f, 0.3f);
  EXPECT_EQ(armature->getLight(), 0.5f);
  EXPECT_EQ(armature->getRAdd(), 0.1f);
  EXPECT_EQ(armature->getGAdd(), 0.2f);
  EXPECT_EQ(armature->getBAdd(), 0.3f);
  armature->setGray(false);
  EXPECT_EQ(armature->getLight(), 1);
  EXPECT_EQ(armature->getBAdd(), 0);
  EXPECT_EQ(armature->getOpacity(), 255);
  EXPECT_EQ(armature->getColor().g, 255);
}

struct Listener : ArmatureSlots {
  void onFrame(CCBone* /*bone*/, const char* event) { heard.push_back(event); }
  std::vector<std::string> heard;
};

TEST(ArmatureSignalTest, ReceiversHearUntilEitherSideEnds) {
  ArmatureSignal2 signal;
  {
    Listener listener;
    signal.connect(&listener, &Listener::onFrame);
    signal.emit(nullptr, "one");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"one"}));
    signal.disconnect(&listener);
    signal.emit(nullptr, "two");
    EXPECT_EQ(listener.heard.size(), 1u);
    signal.connect(&listener, &Listener::onFrame);
  }
  EXPECT_EQ(signal.connectionCount(), 0u);
  Listener outliving;
  {
    ArmatureSignal2 shortLived;
    shortLived.connect(&outliving, &Listener::onFrame);
  }
  outliving.disconnectAll();
}

}  // namespace
}  // namespace gx::test
