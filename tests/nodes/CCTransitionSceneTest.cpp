// Transitions as the director runs them: touch dispatch, who enters and
// exits when, what a transition leaves behind when it never runs, and how a
// change that comes before its end ends it.
#include "engine/nodes/CCTransitionScene.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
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

// Each test holds its own reference to the scenes it names, so it can still read their flags and
// retain counts once the director has let them go. Scene events come from the recording script
// engine and are matched to names by object address. Scene changes asked of the director take
// effect at a tick, so the tests tick after a request before they check its outcome.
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
    // create() gives an autoreleased scene, so without the retain below it would go when a tick
    // drains the pool.
    s->retain();
    // All the scenes share handler number 1; events() tells them apart by node, not by handler.
    s->registerScriptHandler(1);
    names.push_back({s, name});
    kept.push_back(s);
    return s;
  }
  void TearDown() override {
    // One release answers each entry in `kept`, so a test that retains an object must push it
    // there exactly once.
    for (CCObject* object : kept) {
      object->release();
    }
    DirectorTest::TearDown();
  }

  // The node events since the last call, as "name:event".
  std::vector<std::string> events() {
    // Calls from nodes that were never named are left out, so a test sees only the scenes it
    // registered.
    std::vector<std::string> out;
    for (const ScriptCall& call : engine->callsOf("fireNodeEvent")) {
      for (const auto& [node, name] : names) {
        if (node == call.object) out.push_back(name + ":" + eventName(call.event));
      }
    }
    // Drops the recorded calls of all operations, not just the node events, so the next list
    // starts empty.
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
        // An event without a name here shows up as its number, which makes a list comparison fail
        // visibly instead of losing the event.
        return std::to_string(event);
    }
  }
  // Runs a transition that entered at the last tick to its hand-over: an
  // action's first step counts no time, the next one a long step ends the
  // effect, and the switch follows at the latest one step later.
  void finishEffect() {
    tick();
    // Ten seconds is far beyond the durations used with this helper, 0.1 and 0.2, so one step is
    // enough whatever fraction has passed.
    tick(10);
    tick();
  }
  bool dispatching() const { return director->getTouchDispatcher()->isDispatchEvents(); }
  // Runs the first scene, or replaces the running one.
  void show(CCScene* s) {
    // The table-like tests loop with the same director, so only their first pass can find it
    // without a scene; later passes must replace.
    if (director->getRunningScene()) {
      director->replaceScene(s);
    } else {
      director->runWithScene(s);
    }
  }

  RecordingScriptEngine* engine = nullptr;
  // Compared as addresses only. They stay unique across loop passes that reuse a name, because the
  // objects behind them are held in `kept` until the test ends.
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
  // The outgoing scene is not passed in; create() takes it from the director's running scene.
  EXPECT_EQ(transition->getOutScene(), out);
  EXPECT_TRUE(transition->isInSceneOnTop());
  EXPECT_TRUE(dispatching()) << "a transition not yet run leaves touches on";
  director->replaceScene(transition);
  tick();
  EXPECT_EQ(director->getRunningScene(), transition);
  EXPECT_FALSE(dispatching());
  EXPECT_EQ(events(), Events({"in:enter"})) << "the outgoing scene does not exit yet";
  // Both scenes have to run during the effect, since both are still being shown under the
  // transition.
  EXPECT_TRUE(out->isRunning());
  EXPECT_TRUE(in->isRunning());

  tick(0.25);  // the first step of the effect counts no time
  // Counted time is now 0.3 of 0.5, so the transition still runs; the next 0.3 makes it 0.6 and
  // ends the effect.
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
  // finish() hides the outgoing scene, as the next test shows. The switch has to undo that, or a
  // scene kept for later would come back invisible.
  EXPECT_TRUE(out->isVisible()) << "the outgoing scene is shown again for later use";
}

// finish() is called directly on a transition the director never ran, so the checks see the state
// between the end of the effect and the switch, with the outgoing scene hidden.
TEST_F(CCTransitionSceneTest, FinishPutsBothScenesBackWhateverTheEffectDid) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  CCTransitionScene* transition = CCTransitionScene::create(1, in);
  // Each value differs from what finish() restores, so a property it missed on either scene would
  // show.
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
  // The results are dropped on purpose: both transitions are autoreleased and only the pool holds
  // them until the tick.
  CCTransitionScene::create(1, in);
  CCTransitionSceneOriented::create(1, in, kCCTransitionOrientationRightOver);
  tick();  // drains the transitions
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(director->getRunningScene(), out);
  EXPECT_FALSE(in->isRunning());
  // Each transition takes the scene on creation, so a count above 1 would mean that one of them
  // was not freed or did not release it.
  EXPECT_EQ(in->retainCount(), 1u) << "only the test holds the scene";
  EXPECT_EQ(events(), Events());
}

// In each case the change first completes the transition, so the outgoing scene exits, and only
// then does the incoming scene leave. Cleanup depends on the stack: a scene that stays on it exits
// without cleanup. That is why "push" has no in:cleanup, as the incoming scene waits under the
// next one, and "pop" has no out:cleanup, as the outgoing scene was waiting below and enters
// again.
TEST_F(CCTransitionSceneTest, AChangeBeforeItsEndEndsTheTransitionAsAtItsEnd) {
  const struct {
    const char* name;
    bool pushed;         // the transition came in by a push, not a replace
    bool replaceByNext;  // else: push next, or pop when pushed
    Events atChange;
    const char* running;
  } cases[] = {
      {"replace", false, true,
       {"out:exit", "out:cleanup", "in:exit", "in:cleanup", "next:enter"}, "next"},
      {"push", false, false, {"out:exit", "out:cleanup", "in:exit", "next:enter"}, "next"},
      {"pop", true, false, {"out:exit", "in:exit", "in:cleanup", "out:enter"}, "out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCScene* out = scene("out");
    CCScene* in = scene("in");
    CCScene* next = scene("next");
    show(out);
    tick();
    auto* transition = CCTransitionScene::create(1, in);
    // Kept by the test so that its state and its retain count can be read after the director has
    // dropped it.
    transition->retain();
    kept.push_back(transition);
    if (c.pushed) {
      director->pushScene(transition);
    } else {
      director->replaceScene(transition);
    }
    tick();
    // This 5 second move is still under way at the change. The action count checked below is the
    // transition's own, not that of this scene.
    in->runAction(CCMoveBy::create(5, CCPoint(10, 0)));
    tick();
    // Clears the events of getting here, so that `atChange` lists only those caused by the change.
    events();

    // A script moves on before the end.
    if (c.replaceByNext) {
      director->replaceScene(next);
    } else if (c.pushed) {
      director->popScene();
    } else {
      director->pushScene(next);
    }
    tick();
    EXPECT_EQ(events(), c.atChange);
    const CCScene* running = director->getRunningScene();
    // The table is built before the scenes exist, so it names the expected one and the pointer is
    // picked here.
    EXPECT_EQ(running, std::string(c.running) == "next" ? next : out);
    EXPECT_TRUE(dispatching());
    EXPECT_FALSE(transition->isRunning());
    EXPECT_EQ(transition->numberOfRunningActions(), 0u);
    EXPECT_EQ(transition->retainCount(), 1u) << "neither the director nor an action keeps it";
    EXPECT_TRUE(in->isVisible());
    EXPECT_TRUE(out->isVisible());

    // Two seconds is past the transition's duration of 1, so an effect still scheduled would have
    // forced its switch by now.
    tick(2);  // its effect would have ended by now: nothing switches back
    EXPECT_EQ(director->getRunningScene(), running);
    EXPECT_EQ(events(), Events());
    // Only the push case leaves a scene below the running one to go back to.
    if (!c.replaceByNext && !c.pushed) {
      // The scene the transition brought in is the one under the pushed one.
      director->popScene();
      tick();
      EXPECT_EQ(director->getRunningScene(), in);
      EXPECT_EQ(events(), Events({"next:exit", "next:cleanup", "in:enter"}));
    }
    // Moves the director to a scene outside the case, and drops the events of doing so, so that
    // the next case starts from a known state.
    show(scene("idle"));
    tick();
    events();
  }
}

TEST_F(CCTransitionSceneTest, ATransitionReplacedByAnotherLeavesItTheSceneItBroughtIn) {
  CCScene* first = scene("first");
  CCScene* second = scene("second");
  CCScene* third = scene("third");
  director->runWithScene(first);
  tick();
  director->replaceScene(CCTransitionScene::create(0.5f, second));
  tick();
  // The running scene is the first transition at this point, yet the new one has to start from the
  // scene inside it rather than from the transition itself.
  auto* later = CCTransitionScene::create(1, third);
  EXPECT_EQ(later->getOutScene(), second) << "the change starts from the scene coming in";
  director->replaceScene(later);
  tick();
  EXPECT_FALSE(dispatching());
  // The first transition is completed before the second begins: its outgoing scene leaves for
  // good, while the scene it brought in neither exits nor enters again.
  EXPECT_EQ(events(), Events({"first:enter", "second:enter", "first:exit", "first:cleanup",
                              "third:enter"}));
  EXPECT_TRUE(second->isRunning()) << "under the second transition";

  tick(0.6);  // the first transition's effect would have ended by now
  tick();
  EXPECT_EQ(director->getRunningScene(), later);
  // The 0.6 step above was the later transition's first and counted no time, so two more steps of
  // 0.6 carry it past its duration of 1.
  tick(0.6);
  tick(0.6);
  tick();
  EXPECT_EQ(director->getRunningScene(), third);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(events(), Events({"second:exit", "second:cleanup"}));
  EXPECT_FALSE(first->isRunning());
  EXPECT_FALSE(second->isRunning());
  EXPECT_TRUE(third->isRunning());
}

// Calls a function when the transition that brought it in is over.
class SceneWithFinishHandler : public CCScene {
 public:
  static SceneWithFinishHandler* create() {
    auto* scene = new SceneWithFinishHandler();
    scene->init();
    scene->autorelease();
    return scene;
  }
  void onEnterTransitionDidFinish() override {
    CCScene::onEnterTransitionDidFinish();
    // The function is taken out of the member before it is called, so a second finish, even one
    // raised from within the call, finds it empty and does nothing.
    if (onFinish) std::exchange(onFinish, nullptr)();
  }
  std::function<void()> onFinish;
};

// The change is asked for from inside a callback, while the director is still handling the scene
// that is coming in. Both moments must give the same events: the first transition completes, the
// incoming scene stays running, and the new transition starts from it.
TEST_F(CCTransitionSceneTest, AChangeMadeAsTheIncomingSceneEntersOrFinishesEnteringStartsFromIt) {
  for (const bool onFinish : {false, true}) {
    SCOPED_TRACE(onFinish ? "finishes entering" : "enters");
    CCScene* out = scene("out");
    auto* in = SceneWithFinishHandler::create();
    in->retain();
    kept.push_back(in);
    in->registerScriptHandler(1);
    names.push_back({in, "in"});
    CCScene* next = scene("next");
    show(out);
    tick();
    events();
    CCTransitionScene* followUp = nullptr;
    // Captures by reference, so `followUp` is set when the callback fires, during one of the ticks
    // below.
    auto change = [&] {
      followUp = CCTransitionScene::create(0.1f, next);
      director->replaceScene(followUp);
    };
    if (onFinish) {
      in->onFinish = change;
    } else {
      // `armed` lets the change happen once, on the first enter event of this scene. The lambda
      // refers to locals of this loop pass, so it must be removed before the pass ends.
      engine->onCall = [&, armed = true](const ScriptCall& call) mutable {
        if (armed && call.operation == "fireNodeEvent" && call.object == in &&
            call.event == kCCNodeOnEnter) {
          armed = false;
          change();
        }
      };
    }
    director->replaceScene(CCTransitionScene::create(0.1f, in));
    tick();
    // With the finish handler the change comes only once the first effect is over; in the other
    // pass it has already come, as the scene entered at the tick above.
    if (onFinish) finishEffect();
    tick();
    ASSERT_NE(followUp, nullptr);
    EXPECT_EQ(followUp->getOutScene(), in);
    EXPECT_EQ(director->getRunningScene(), followUp);
    EXPECT_EQ(events(), Events({"in:enter", "out:exit", "out:cleanup", "next:enter"}));
    EXPECT_TRUE(in->isRunning()) << "under the transition that follows";
    finishEffect();
    EXPECT_EQ(director->getRunningScene(), next);
    EXPECT_EQ(events(), Events({"in:exit", "in:cleanup"}));
    EXPECT_TRUE(dispatching());
    // Must come before the next pass, because the handler holds references to variables that go
    // out of scope here.
    engine->onCall = nullptr;
    show(scene("idle"));
    tick();
    events();
  }
}

TEST_F(CCTransitionSceneTest, ATransitionBringingInATransitionHandsOverThroughIt) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "a change comes meanwhile" : "both run to their end");
    CCScene* out = scene("out");
    CCScene* in = scene("in");
    show(out);
    tick();
    events();
    // The inner transition is created first, as an argument, and is the scene the outer one brings
    // in. Entering it also enters `in`, so that event appears at the first tick.
    director->replaceScene(CCTransitionScene::create(0.1f, CCTransitionScene::create(0.2f, in)));
    tick();
    if (changed) {
      CCScene* next = scene("next");
      // The change comes while both are unfinished and has to end both at once: `out` leaves
      // first, then `in`, and only then does `next` enter.
      director->replaceScene(next);
      tick();
      EXPECT_EQ(director->getRunningScene(), next);
      EXPECT_EQ(events(), Events({"in:enter", "out:exit", "out:cleanup", "in:exit", "in:cleanup",
                                  "next:enter"}));
    } else {
      // The first call ends the outer effect, which makes the inner transition the running scene;
      // the second call ends the inner one.
      finishEffect();
      finishEffect();
      EXPECT_EQ(director->getRunningScene(), in);
      EXPECT_EQ(events(), Events({"in:enter", "out:exit", "out:cleanup"})) << "each once";
    }
    EXPECT_TRUE(dispatching());
    show(scene("idle"));
    tick();
    events();
  }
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
  // The outgoing scene exits without cleanup, since the push left it on the stack.
  EXPECT_EQ(events(), Events({"out:enter", "in:enter", "out:exit"}));
  director->popScene();
  tick();
  EXPECT_EQ(director->getRunningScene(), out);
  // It was hidden when the effect finished, so it must have been shown again to be usable after
  // the pop.
  EXPECT_TRUE(out->isVisible());
  EXPECT_EQ(events(), Events({"in:exit", "in:cleanup", "out:enter"}));
}

TEST_F(CCTransitionSceneTest, WithoutARunningSceneTheOutgoingSceneIsANewEmptyOne) {
  CCScene* in = scene("in");
  CCTransitionScene* transition = CCTransitionScene::create(0.1f, in);
  ASSERT_NE(transition, nullptr);
  ASSERT_NE(transition->getOutScene(), nullptr);
  // The scene created here has no name in `names`, so its events stay out of the list checked
  // below.
  EXPECT_EQ(transition->getOutScene()->getChildrenCount(), 0u);
  EXPECT_EQ(transition->getOutScene()->getContentSize().width, kWidth);
  director->runWithScene(transition);
  tick();
  finishEffect();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_TRUE(dispatching());
  EXPECT_EQ(events(), Events({"in:enter"}));
}

TEST_F(CCTransitionSceneTest, ATransitionMadeEarlierStartsFromTheSceneRunningWhenItIsUsed) {
  CCScene* first = scene("first");
  CCScene* second = scene("second");
  CCScene* in = scene("in");
  director->runWithScene(first);
  tick();
  // The test's reference carries the transition over the ticks that come before its use.
  CCTransitionScene* transition = CCTransitionScene::create(0.1f, in);  // while first runs
  transition->retain();
  kept.push_back(transition);
  director->replaceScene(second);
  tick();
  events();
  director->replaceScene(transition);
  tick();
  // The outgoing scene picked at creation was `first`; use replaces it with the scene running now.
  EXPECT_EQ(transition->getOutScene(), second);
  EXPECT_EQ(events(), Events({"in:enter"})) << "the scene running now is taken over";
  EXPECT_TRUE(second->isRunning());
  finishEffect();
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_EQ(events(), Events({"second:exit", "second:cleanup"}))
      << "the first scene left long ago and exits no second time";
  EXPECT_FALSE(second->isRunning());
  // A count of 1 shows that the transition gave up its reference to `first` when it changed its
  // outgoing scene.
  EXPECT_EQ(first->retainCount(), 1u) << "only the test holds the scene it was made over";
  EXPECT_TRUE(dispatching());
}

TEST_F(CCTransitionSceneTest, ATransitionKeptAndUsedTwiceStartsEachTimeFromTheRunningScene) {
  CCScene* first = scene("first");
  CCScene* second = scene("second");
  CCScene* in = scene("in");
  director->runWithScene(first);
  tick();
  CCTransitionScene* transition = CCTransitionScene::create(0.1f, in);
  transition->retain();
  kept.push_back(transition);
  events();
  for (CCScene* from : {first, second}) {
    SCOPED_TRACE(from == first ? "first use" : "second use");
    // In the first pass this asks for the scene that already runs; in the second it replaces `in`.
    // Whatever events either gives are dropped below, before the transition is used.
    show(from);
    tick();
    events();
    director->replaceScene(transition);
    tick();
    EXPECT_EQ(transition->getOutScene(), from);
    finishEffect();
    EXPECT_EQ(director->getRunningScene(), in);
    EXPECT_TRUE(dispatching());
    const std::string name = from == first ? "first" : "second";
    EXPECT_EQ(events(), Events({"in:enter", name + ":exit", name + ":cleanup"}));
  }
}

// By the time the transition is used there is nothing to change to, so the director must end up
// with the scene itself, not the transition, both as running and as top scene.
TEST_F(CCTransitionSceneTest, ATransitionWhoseSceneRunsWhenItIsUsedLeavesItRunning) {
  for (const bool pushed : {false, true}) {
    SCOPED_TRACE(pushed ? "pushed" : "replaced");
    CCScene* first = scene("first");
    CCScene* in = scene("in");
    // Made while the first scene runs, and brought in through another
    // transition too: both find their scene running when used.
    const std::function<CCTransitionScene*()> makers[] = {
        [&] { return CCTransitionScene::create(0.1f, in); },
        [&] { return CCTransitionScene::create(0.1f, CCTransitionScene::create(0.1f, in)); },
    };
    for (const auto& make : makers) {
      show(first);
      tick();
      // This has to come before `in` is shown, because create() returns null for a scene that is
      // running.
      CCTransitionScene* transition = make();
      ASSERT_NE(transition, nullptr);
      transition->retain();
      kept.push_back(transition);
      director->replaceScene(in);
      tick();
      events();
      if (pushed) {
        director->pushScene(transition);
      } else {
        director->replaceScene(transition);
      }
      tick();
      EXPECT_EQ(director->getRunningScene(), in);
      EXPECT_EQ(director->getTopScene(), in);
      EXPECT_EQ(events(), Events()) << "the running scene neither exits nor enters again";
      EXPECT_TRUE(dispatching());
      EXPECT_EQ(transition->retainCount(), 1u) << "only the test holds it";
      // No effect should be under way, but this gives one that was started by mistake the time to
      // switch scenes.
      finishEffect();
      EXPECT_EQ(director->getRunningScene(), in);
      if (pushed) {
        // The push must have added an entry of its own; otherwise this pop would take away the
        // only scene on the stack.
        director->popScene();
        tick();
        EXPECT_EQ(director->getRunningScene(), in) << "the push stood for the scene itself";
      }
    }
    show(scene("idle"));
    tick();
    events();
  }
}

TEST_F(CCTransitionSceneTest, EndingTheDirectorDuringATransitionExitsEveryScene) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  director->runWithScene(out);
  tick();
  director->replaceScene(CCTransitionScene::create(1, in));
  tick();
  // The shutdown is carried out at the next tick. The scenes outlive it through the test's
  // references, so their flags can still be read.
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
  // No tick follows, so the pool is not drained and the pointer stays usable without a retain.
  CCTransitionSceneOriented* oriented =
      CCTransitionSceneOriented::create(1, scene("in"), kCCTransitionOrientationDownOver);
  ASSERT_NE(oriented, nullptr);
  EXPECT_EQ(oriented->getOrientation(), kCCTransitionOrientationDownOver);
  // Neither the refused transitions nor the one created but not run may turn touches off.
  EXPECT_TRUE(dispatching());
}

// Draws the scenes in the other order.
class OutgoingOnTopTransition : public CCTransitionScene {
 public:
  // Already in effect once initWithDuration() returns, which the test below relies on.
  void orderScenes() override { m_isInSceneOnTop = false; }
};

TEST_F(CCTransitionSceneTest, TheSceneOnTopIsDrawnLast) {
  CCScene* out = scene("out");
  CCScene* in = scene("in");
  // Both squares are 20 by 20 and share a corner, so pixel (10, 10) lies inside both and its
  // colour tells which was drawn last.
  out->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 20, 20));
  in->addChild(CCLayerColor::create(ccc4(0, 0, 255, 255), 20, 20));
  director->runWithScene(out);
  tick();
  CCTransitionScene* inOnTop = CCTransitionScene::create(1, in);
  // The subclass has no create() of its own, so the steps of allocation, init and autorelease are
  // done by hand.
  auto* outOnTop = new OutgoingOnTopTransition();
  ASSERT_TRUE(outOnTop->initWithDuration(1, in));
  outOnTop->autorelease();
  EXPECT_FALSE(outOnTop->isInSceneOnTop());

  glClear(GL_COLOR_BUFFER_BIT);
  // Visited directly and never handed to the director, so one pair of scenes can serve both
  // transitions.
  inOnTop->visit();
  EXPECT_EQ(readPixel(10, 10), Rgba({0, 0, 255, 255}));
  glClear(GL_COLOR_BUFFER_BIT);
  outOnTop->visit();
  EXPECT_EQ(readPixel(10, 10), Rgba({255, 0, 0, 255}));
}

}  // namespace
}  // namespace gx::test
