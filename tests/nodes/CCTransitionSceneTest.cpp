// Transitions as the director runs them: touch dispatch, who enters and
// exits when, and what a transition leaves behind when it never runs or is
// replaced before its end.
#include "engine/nodes/CCTransitionScene.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/DirectorTest.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCTransitionSceneOriented.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

class CCTransitionSceneTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    engine = RecordingScriptEngine::install();
    director->setProjection(kCCDirectorProjection2D);
  }

  // A retained scene whose node events are recorded under `name`.
  CCScene* scene(const std::string& name) {
    CCScene* s = CCScene::create();
    s->retain();
    s->registerScriptHandler(1);
    names.push_back({s, name});
    kept.push_back(s);
    return s;
  }
  void TearDown() override {
    for (CCObject* object : kept) {
      object->release();
    }
    DirectorTest::TearDown();
  }

  // The node events since the last call, as "name:event".
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (const ScriptCall& call : engine->callsOf("fireNodeEvent")) {
      for (const auto& [node, name] : names) {
        if (node == call.object) out.push_back(name + ":" + eventName(call.event));
      }
    }
    engine->calls.clear();
    return out;
  }
  static std::string eventName(int event) {
    switch (event) {
      case kCCNodeOnEnter:
        return "enter";
      case kCCNodeOnExit:
        return "exit";
      case kCCNodeOnCleanup:
        return "cleanup";
      default:
        return std::to_string(event);
    }
  }
  // Runs a transition that entered at the last tick to its hand-over: an
  // action's first step counts no time, the next one a long step ends the
  // effect, and the switch follows at the latest one step later.
  void finishEffect() {
    tick();
    tick(10);
    tick();
  }
  bool dispatching() const { return director->getTouchDispatcher()->isDispatchEvents(); }

  RecordingScriptEngine* engine = nullptr;
  std::vector<std::pair<const void*, std::string>> names;
  std::vector<CCObject*> kept;
};

using Events = std::vector<std::string>;

TEST_F(CCTransitionSceneTest, APlainTransitionHandsOverAfterItsDurationWithTouchesOffMeanwhile) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  EXPECT_EQ(events(), Events({"out:enter"}));

  CCTransitionScene* transition = CCTransitionScene::create(0.5f, in);
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->getOutScene(), out);
  EXPECT_TRUE(transition->isInSceneOnTop());
  EXPECT_TRUE(dispatching()) << "a transition not yet run leaves touches on";
  director->replaceScene(transition);
  tick();
  EXPECT_EQ(director->getRunningScene(), transition);
  EXPECT_FALSE(dispatching());
  EXPECT_EQ(events(), Events({"in:enter"})) << "the outgoing scene does not exit yet";
  EXPECT_TRUE(out->isRunning());
  EXPECT_TRUE(in->isRunning());

  tick(0.25);  // the first step of the effect counts no time
  tick(0.3);
  EXPECT_EQ(director->getRunningScene(), transition);
  EXPECT_FALSE(dispatching());
  tick(0.3);  // the effect ends: finish, then the switch at the latest one step later
  tick();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(events(), Events({"out:exit", "out:cleanup"})) << "the incoming scene enters once";
  EXPECT_FALSE(out->isRunning());
  EXPECT_TRUE(in->isRunning());
  EXPECT_TRUE(out->isVisible()) << "the outgoing scene is shown again for later use";
}

TEST_F(CCTransitionSceneTest, FinishPutsBothScenesBackWhateverTheEffectDid) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  CCTransitionScene* transition = CCTransitionScene::create(1, in);
  for (CCScene* s : {out, in}) {
    s->setPosition(CCPoint(30, 40));
    s->setScale(2);
    s->setRotation(45);
    s->getCamera()->setEyeXYZ(1, 2, 3);
  }
  transition->finish();
  for (CCScene* s : {out, in}) {
    EXPECT_EQ(s->getPosition().x, 0);
    EXPECT_EQ(s->getPosition().y, 0);
    EXPECT_EQ(s->getScale(), 1);
    EXPECT_EQ(s->getRotation(), 0);
    float x, y, z;
    s->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(z, CCCamera::getZEye());
  }
  EXPECT_TRUE(in->isVisible());
  EXPECT_FALSE(out->isVisible());
}

TEST_F(CCTransitionSceneTest, ATransitionMadeAndNeverRunChangesNothing) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  events();
  CCTransitionScene::create(1, in);
  CCTransitionSceneOriented::create(1, in, kCCTransitionOrientationRightOver);
  tick();  // drains the transitions
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(director->getRunningScene(), out);
  EXPECT_FALSE(in->isRunning());
  EXPECT_EQ(in->retainCount(), 1u) << "only the test holds the scene";
  EXPECT_EQ(events(), Events());
}

TEST_F(CCTransitionSceneTest, AReplacedTransitionTakesBothScenesOutAndLeavesNothingBehind) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  CCScene* next = scene("next");
  director->runWithScene(out);
  tick();
  auto* transition = CCTransitionScene::create(1, in);
  transition->retain();
  kept.push_back(transition);
  director->replaceScene(transition);
  tick();
  in->runAction(CCMoveBy::create(5, CCPoint(10, 0)));
  events();

  director->replaceScene(next);  // a script moves on before the end
  tick();
  EXPECT_EQ(director->getRunningScene(), next);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(events(), Events({"out:exit", "in:exit", "in:cleanup", "next:enter"}));
  EXPECT_FALSE(out->isRunning());
  EXPECT_FALSE(in->isRunning());
  EXPECT_EQ(in->numberOfRunningActions(), 0u);
  EXPECT_EQ(transition->numberOfRunningActions(), 0u);
  EXPECT_EQ(transition->retainCount(), 1u) << "no action of its own keeps it alive";

  tick(2);  // its effect would have ended by now: nothing switches back
  EXPECT_EQ(director->getRunningScene(), next);
  EXPECT_TRUE(next->isRunning());
  EXPECT_EQ(events(), Events());
}

TEST_F(CCTransitionSceneTest, ATransitionReplacedByAnotherEndsWithOneSceneRunning) {
  CCScene* first = scene("first");
  CCScene* second = scene("second");
  CCScene* third = scene("third");
  director->runWithScene(first);
  tick();
  director->replaceScene(CCTransitionScene::create(0.5f, second));
  tick();
  director->replaceScene(CCTransitionScene::create(1, third));
  tick();
  EXPECT_FALSE(dispatching());
  EXPECT_EQ(events(), Events({"first:enter", "second:enter", "third:enter"}));

  tick(0.6);  // the first transition's effect ends under the second
  tick();
  EXPECT_NE(director->getRunningScene(), second) << "the replaced transition hands nothing over";
  tick(0.6);
  tick(0.6);
  tick();
  EXPECT_EQ(director->getRunningScene(), third);
  EXPECT_TRUE(dispatching());
  EXPECT_FALSE(first->isRunning());
  EXPECT_FALSE(second->isRunning());
  EXPECT_TRUE(third->isRunning());
  const Events after = events();
  EXPECT_NE(std::find(after.begin(), after.end(), "first:exit"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "second:exit"), after.end());
  EXPECT_EQ(std::count(after.begin(), after.end(), "third:enter"), 0);
}

TEST_F(CCTransitionSceneTest, APushedTransitionLeavesTheOutgoingSceneOnTheStackUncleaned) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  director->pushScene(CCTransitionScene::create(0.1f, in));
  tick();
  finishEffect();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_EQ(events(), Events({"out:enter", "in:enter", "out:exit"}));
  director->popScene();
  tick();
  EXPECT_EQ(director->getRunningScene(), out);
  EXPECT_TRUE(out->isVisible());
  EXPECT_EQ(events(), Events({"in:exit", "in:cleanup", "out:enter"}));
}

TEST_F(CCTransitionSceneTest, WithoutARunningSceneTheOutgoingSceneIsANewEmptyOne) {
  CCScene* in = scene("in");
  CCTransitionScene* transition = CCTransitionScene::create(0.1f, in);
  ASSERT_NE(transition, nullptr);
  ASSERT_NE(transition->getOutScene(), nullptr);
  EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);
  EXPECT_EQ(transition->getOutScene()->getContentSize().width, kWidth);
  director->runWithScene(transition);
  tick();
  finishEffect();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(events(), Events({"in:enter"}));
}

TEST_F(CCTransitionSceneTest, ATransitionMadeEarlierLetsTheSceneRunningNowExit) {
  CCScene* first = scene("first");
  CCScene* second = scene("second");
  CCScene* in = scene("in");
  director->runWithScene(first);
  tick();
  CCTransitionScene* transition = CCTransitionScene::create(0.1f, in);  // from first
  transition->retain();
  kept.push_back(transition);
  director->replaceScene(second);
  tick();
  events();
  director->replaceScene(transition);
  tick();
  EXPECT_EQ(events(), Events({"second:exit", "second:cleanup", "in:enter"}))
      << "the scene running now is not the transition's to take over";
  finishEffect();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_EQ(events(), Events()) << "the first scene left long ago and exits no second time";
  EXPECT_FALSE(second->isRunning());
}

TEST_F(CCTransitionSceneTest, EndingTheDirectorDuringATransitionExitsEveryScene) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  director->replaceScene(CCTransitionScene::create(1, in));
  tick();
  director->end();
  tick();
  director = nullptr;  // purged
  EXPECT_FALSE(out->isRunning());
  EXPECT_FALSE(in->isRunning());
}

TEST_F(CCTransitionSceneTest, TheRunningSceneOrNoSceneCannotComeIn) {
  CCScene* out = scene("out");
  director->runWithScene(out);
  tick();
  EXPECT_EQ(CCTransitionScene::create(1, out), nullptr);
  EXPECT_EQ(CCTransitionScene::create(1, nullptr), nullptr);
  EXPECT_EQ(CCTransitionSceneOriented::create(1, out, kCCTransitionOrientationUpOver), nullptr);
  CCTransitionSceneOriented* oriented =
      CCTransitionSceneOriented::create(1, scene("in"), kCCTransitionOrientationDownOver);
  ASSERT_NE(oriented, nullptr);
  EXPECT_EQ(oriented->getOrientation(), kCCTransitionOrientationDownOver);
  EXPECT_TRUE(dispatching());
}

// Draws the scenes in the other order.
class OutgoingOnTopTransition : public CCTransitionScene {
 public:
  void orderScenes() override { m_isInSceneOnTop = false; }
};

TEST_F(CCTransitionSceneTest, TheSceneOnTopIsDrawnLast) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  out->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 20, 20));
  in->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 20, 20));
  director->runWithScene(out);
  tick();
  CCTransitionScene* inOnTop = CCTransitionScene::create(1, in);
  auto* outOnTop = new OutgoingOnTopTransition();
  ASSERT_TRUE(outOnTop->initWithDuration(1, in));
  outOnTop->autorelease();
  EXPECT_FALSE(outOnTop->isInSceneOnTop());

  glClear(GL_COLOR_BUFFER_BIT);
  inOnTop->visit();
  EXPECT_EQ(readPixel(10, 10), Rgba({0, 0, 255, 255}));
  glClear(GL_COLOR_BUFFER_BIT);
  outOnTop->visit();
  EXPECT_EQ(readPixel(10, 10), Rgba({255, 0, 0, 255}));
}

}  // namespace
}  // namespace gx::test
