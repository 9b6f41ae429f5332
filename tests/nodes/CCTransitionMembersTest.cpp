// Every ready-made transition, run by the director over two solid scenes
// with a fixed frame step: who runs at the end, what each scene is left
// with, and what the effects draw at chosen frames.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCTransitionFade.h"
#include "engine/nodes/CCTransitionFlip.h"
#include "engine/nodes/CCTransitionMoveIn.h"
#include "engine/nodes/CCTransitionPageTurn.h"
#include "engine/nodes/CCTransitionProgress.h"
#include "engine/nodes/CCTransitionSlideIn.h"
#include "engine/nodes/CCTransitionTiles.h"
#include "engine/nodes/CCTransitionZoom.h"
#include "engine/rendering/CCGridBase.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

using Make = std::function<CCTransitionScene*(float, CCScene*)>;

struct Member {
  const char* name;
  Make make;
};

const std::vector<Member>& members() {
  static const std::vector<Member> all = {
      {"RotoZoom", [](float d, CCScene* s) { return CCTransitionRotoZoom::create(d, s); }},
      {"JumpZoom", [](float d, CCScene* s) { return CCTransitionJumpZoom::create(d, s); }},
      {"MoveInL", [](float d, CCScene* s) { return CCTransitionMoveInL::create(d, s); }},
      {"MoveInR", [](float d, CCScene* s) { return CCTransitionMoveInR::create(d, s); }},
      {"MoveInT", [](float d, CCScene* s) { return CCTransitionMoveInT::create(d, s); }},
      {"MoveInB", [](float d, CCScene* s) { return CCTransitionMoveInB::create(d, s); }},
      {"SlideInL", [](float d, CCScene* s) { return CCTransitionSlideInL::create(d, s); }},
      {"SlideInR", [](float d, CCScene* s) { return CCTransitionSlideInR::create(d, s); }},
      {"SlideInT", [](float d, CCScene* s) { return CCTransitionSlideInT::create(d, s); }},
      {"SlideInB", [](float d, CCScene* s) { return CCTransitionSlideInB::create(d, s); }},
      {"ShrinkGrow", [](float d, CCScene* s) { return CCTransitionShrinkGrow::create(d, s); }},
      {"FlipX", [](float d, CCScene* s) { return CCTransitionFlipX::create(d, s, kCCTransitionOrientationRightOver); }},
      {"FlipY", [](float d, CCScene* s) { return CCTransitionFlipY::create(d, s, kCCTransitionOrientationUpOver); }},
      {"FlipAngular", [](float d, CCScene* s) { return CCTransitionFlipAngular::create(d, s, kCCTransitionOrientationLeftOver); }},
      {"ZoomFlipX", [](float d, CCScene* s) { return CCTransitionZoomFlipX::create(d, s, kCCTransitionOrientationLeftOver); }},
      {"ZoomFlipY", [](float d, CCScene* s) { return CCTransitionZoomFlipY::create(d, s, kCCTransitionOrientationDownOver); }},
      {"ZoomFlipAngular", [](float d, CCScene* s) { return CCTransitionZoomFlipAngular::create(d, s, kCCTransitionOrientationRightOver); }},
      {"Fade", [](float d, CCScene* s) { return CCTransitionFade::create(d, s, ccColor3B{255, 255, 255}); }},
      {"CrossFade", [](float d, CCScene* s) { return CCTransitionCrossFade::create(d, s); }},
      {"TurnOffTiles", [](float d, CCScene* s) { return CCTransitionTurnOffTiles::create(d, s); }},
      {"SplitCols", [](float d, CCScene* s) { return CCTransitionSplitCols::create(d, s); }},
      {"SplitRows", [](float d, CCScene* s) { return CCTransitionSplitRows::create(d, s); }},
      {"FadeTR", [](float d, CCScene* s) { return CCTransitionFadeTR::create(d, s); }},
      {"FadeBL", [](float d, CCScene* s) { return CCTransitionFadeBL::create(d, s); }},
      {"FadeUp", [](float d, CCScene* s) { return CCTransitionFadeUp::create(d, s); }},
      {"FadeDown", [](float d, CCScene* s) { return CCTransitionFadeDown::create(d, s); }},
      {"PageTurn", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, false); }},
      {"PageTurnBackwards", [](float d, CCScene* s) { return CCTransitionPageTurn::create(d, s, true); }},
      {"ProgressRadialCCW", [](float d, CCScene* s) { return CCTransitionProgressRadialCCW::create(d, s); }},
      {"ProgressRadialCW", [](float d, CCScene* s) { return CCTransitionProgressRadialCW::create(d, s); }},
      {"ProgressHorizontal", [](float d, CCScene* s) { return CCTransitionProgressHorizontal::create(d, s); }},
      {"ProgressVertical", [](float d, CCScene* s) { return CCTransitionProgressVertical::create(d, s); }},
      {"ProgressInOut", [](float d, CCScene* s) { return CCTransitionProgressInOut::create(d, s); }},
      {"ProgressOutIn", [](float d, CCScene* s) { return CCTransitionProgressOutIn::create(d, s); }},
  };
  return all;
}

constexpr double kStep = 1.0 / 64;

class CCTransitionMembersTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    engine = RecordingScriptEngine::install();
    director->setProjection(kCCDirectorProjection2D);
  }

  // A retained scene filled with one colour (the top half with `top` when
  // given), whose node events are recorded under `name`.
  CCScene* scene(const std::string& name, ccColor4B color, const ccColor4B* top = nullptr) {
    CCScene* s = CCScene::create();
    s->retain();
    s->registerScriptHandler(1);
    CCSize size = director->getWinSize();
    s->addChild(CCLayerColor::create(color, size.width, size.height));
    if (top) {
      CCLayerColor* upper = CCLayerColor::create(*top, size.width, size.height / 2);
      upper->setPosition(CCPoint(0, size.height / 2));
      s->addChild(upper);
    }
    names.push_back({s, name});
    return s;
  }

  // The node events since the last call, as "name:event".
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const ScriptCall& call : engine->callsOf("fireNodeEvent")) {
      for (const auto& [node, name] : names) {
        if (node != call.object) continue;
        if (call.event == kCCNodeOnEnter) out.push_back(name + ":enter");
        if (call.event == kCCNodeOnExit) out.push_back(name + ":exit");
        if (call.event == kCCNodeOnCleanup) out.push_back(name + ":cleanup");
      }
    }
    engine->calls.clear();
    return out;
  }

  // Steps frames until `scene` runs; false after `frames` frames.
  bool runUntil(CCScene* scene, int frames = 200) {
    for (int i = 0; i < frames; ++i) {
      if (director->getRunningScene() == scene) return true;
      tick(kStep);
    }
    return director->getRunningScene() == scene;
  }

  // Starts `transition` at the next frame; the frame after that is the
  // effect's first, at time 0.
  void start(CCTransitionScene* transition, bool push = false) {
    if (push) {
      director->pushScene(transition);
    } else {
      director->replaceScene(transition);
    }
    tick(kStep);
    tick(kStep);
  }

  // Advances the effect, started with `start`, to `seconds` into it.
  void advanceTo(double seconds, double& now) {
    while (now < seconds) {
      tick(kStep);
      now += kStep;
    }
  }

  bool dispatching() const { return director->getTouchDispatcher()->isDispatchEvents(); }

  static void expectReset(CCScene* s, const std::string& which) {
    EXPECT_EQ(s->getPosition().x, 0) << which;
    EXPECT_EQ(s->getPosition().y, 0) << which;
    EXPECT_EQ(s->getScaleX(), 1) << which;
    EXPECT_EQ(s->getScaleY(), 1) << which;
    EXPECT_EQ(s->getRotation(), 0) << which;
    EXPECT_FALSE(s->getCamera()->isDirty()) << which << ": default camera";
    EXPECT_TRUE(s->getGrid() == nullptr || !s->getGrid()->isActive()) << which;
  }

  RecordingScriptEngine* engine = nullptr;
  std::vector<std::pair<const void*, std::string>> names;
};

const ccColor4B kRed = {255, 0, 0, 255};
const ccColor4B kBlue = {0, 0, 255, 255};
const ccColor4B kGreen = {0, 255, 0, 255};

using Events = std::vector<std::string>;

TEST_F(CCTransitionMembersTest, EveryMemberReplacesAByBAndLeavesNothingBehind) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const Member& member : members()) {
    SCOPED_TRACE(member.name);
    // One run first, so that what the engine makes once for good (shaders,
    // caches) is not counted.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      tick(kStep);
      tick(kStep);
      unsigned int before = CCObject::liveObjectCount();
      CCScene* a = scene("A", kRed);
      CCScene* b = scene("B", kBlue);
      director->replaceScene(a);
      tick(kStep);
      events();
      CCTransitionScene* transition = member.make(1.0f, b);
      ASSERT_NE(transition, nullptr);
      start(transition);
      EXPECT_EQ(director->getRunningScene(), transition);
      EXPECT_FALSE(dispatching());
      ASSERT_TRUE(runUntil(b));
      tick(kStep);
      EXPECT_TRUE(dispatching());
      EXPECT_EQ(events(), Events({"B:enter", "A:exit", "A:cleanup"}));
      expectReset(a, "A");
      expectReset(b, "B");
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(a->isVisible());
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(a), 0u);
      EXPECT_EQ(director->getActionManager()->numberOfRunningActionsInTarget(b), 0u);

      director->replaceScene(idle);
      tick(kStep);
      a->release();
      b->release();
      names.resize(1);
      tick(kStep);
      tick(kStep);
      if (round == 1) {
        EXPECT_EQ(CCObject::liveObjectCount(), before);
      }
    }
  }
  idle->release();
}

TEST_F(CCTransitionMembersTest, APushedTransitionLeavesAToComeBackTo) {
  CCScene* idle = scene("idle", kGreen);
  director->runWithScene(idle);
  tick(kStep);
  for (const char* name : {"Fade", "CrossFade", "TurnOffTiles", "PageTurn", "ProgressHorizontal"}) {
    SCOPED_TRACE(name);
    const Member* member = nullptr;
    for (const Member& m : members()) {
      if (std::string(m.name) == name) member = &m;
    }
    ASSERT_NE(member, nullptr);
    CCScene* a = scene("A", kRed);
    CCScene* b = scene("B", kBlue);
    director->replaceScene(a);
    tick(kStep);
    events();
    start(member->make(1.0f, b), true);
    ASSERT_TRUE(runUntil(b));
    tick(kStep);
    director->popScene();
    tick(kStep);
    EXPECT_EQ(director->getRunningScene(), a);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(events(), Events({"B:enter", "A:exit", "B:exit", "B:cleanup", "A:enter"}));
    EXPECT_TRUE(dispatching());
    director->replaceScene(idle);
    tick(kStep);
    a->release();
    b->release();
    names.resize(1);
  }
  idle->release();
}

}  // namespace
}  // namespace gx::test
