// How a layer registers for touches, keys and the accelerometer, and what
// it asks the script engine.
#include "engine/nodes/CCLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDispatcher.h"
#include "engine/core/CCTouchHandler.h"
#include "engine/nodes/CCScene.h"
#include "engine/platform/AccelerometerDispatcher.h"
#include "engine/platform/CCAccelerometerBridge.h"
#include "engine/platform/ccCalendarClock.h"
#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"

namespace gx::test {
namespace {

// The fake clock reads a file-level value, so a test moves time forwards or backwards by assigning
// it before a call.
int64_t s_calendarNow = 0;
int64_t calendarNow() { return s_calendarNow; }

class CCLayerTest : public EngineTest {
 protected:
  // The calendar source and the accelerometer dispatcher are shared by the process. They are reset
  // here so that a fake clock or a leftover delegate does not reach the next test.
  void TearDown() override {
    ccSetCalendarSource(nullptr);
    AccelerometerDispatcher::purgeSharedDispatcher();
    EngineTest::TearDown();
  }

  CCTouchDispatcher* dispatcher() { return CCDirector::sharedDirector()->getTouchDispatcher(); }

  // The layer's registration: "none", "standard <priority>" or
  // "targeted <priority> swallows|passes".
  std::string registration(CCLayer* layer) {
    // Both handler lists are scanned and a later match overwrites an earlier one. A layer found in
    // both would be reported as targeted, because that list is scanned last.
    std::string found = "none";
    auto scan = [&](CCArray* handlers, bool targeted) {
      for (unsigned int i = 0; i < handlers->count(); ++i) {
        auto* handler = static_cast<CCTouchHandler*>(handlers->objectAtIndex(i));
        // Handlers hold the layer as its CCTouchDelegate base, whose address may differ from that
        // of the layer object, so the comparison is made in the base type.
        if (handler->getDelegate() != static_cast<CCTouchDelegate*>(layer)) continue;
        found = (targeted ? "targeted " : "standard ") + std::to_string(handler->getPriority());
        if (targeted) {
          // This downcast holds just for entries of the targeted list, which is why the flag is
          // tested first.
          found += static_cast<CCTargetedTouchHandler*>(handler)->isSwallowsTouches() ? " swallows"
                                                                                     : " passes";
        }
      }
    };
    scan(dispatcher()->getStandardHandlers(), false);
    scan(dispatcher()->getTargetedHandlers(), true);
    return found;
  }
};

struct RegistrationCase {
  const char* name;
  // Runs before touch is enabled and before the layer enters, so it shapes the first registration.
  std::function<void(CCLayer*)> setUp;
  const char* expected;
};

TEST_F(CCLayerTest, TheScriptHandlerChoosesTheRegistration) {
  RecordingScriptEngine::install();
  // The second argument of registerScriptTouchHandler picks the list. With true the layer becomes
  // a standard handler at priority 0 and the -50 goes unused; with false it becomes a targeted one
  // at the given priority, and the last argument decides whether it swallows. In the final case
  // the layer's own -9 is set after the handler and still loses to the handler's 4.
  const RegistrationCase cases[] = {
      {"no handler, all at once", [](CCLayer*) {}, "standard 0"},
      {"no handler, one by one",
       [](CCLayer* l) {
         l->setTouchMode(kCCTouchesOneByOne);
         l->setTouchPriority(-7);
       },
       "targeted -7 swallows"},
      {"multi-touch handler", [](CCLayer* l) { l->registerScriptTouchHandler(3, true, -50, true); },
       "standard 0"},
      {"single-touch handler, passing",
       [](CCLayer* l) { l->registerScriptTouchHandler(3, false, -50, false); }, "targeted -50 passes"},
      {"single-touch handler wins over the layer's priority",
       [](CCLayer* l) {
         l->setTouchMode(kCCTouchesOneByOne);
         l->registerScriptTouchHandler(3, false, 4, true);
         l->setTouchPriority(-9);
       },
       "targeted 4 swallows"},
  };
  for (const RegistrationCase& test : cases) {
    SCOPED_TRACE(test.name);
    CCLayer* layer = CCLayer::create();
    test.setUp(layer);
    // Enabling touch on a layer that is not running just records the wish. The registration is
    // made by onEnter and undone by onExit, and the three checks follow that cycle.
    layer->setTouchEnabled(true);
    EXPECT_EQ(registration(layer), "none") << "not running: the flag only";
    layer->onEnter();
    EXPECT_EQ(registration(layer), test.expected);
    layer->onExit();
    EXPECT_EQ(registration(layer), "none");
  }
}

TEST_F(CCLayerTest, ANewScriptHandlerTakesEffectAtTheNextRegistration) {
  RecordingScriptEngine::install();
  CCLayer* layer = CCLayer::create();
  layer->setTouchEnabled(true);
  layer->onEnter();
  // Registered while the layer is already in the standard list, so the present registration stays
  // as it was. Turning touch off and on again is what makes the layer read the new handler.
  layer->registerScriptTouchHandler(3, false, -5, true);
  EXPECT_EQ(registration(layer), "standard 0");
  layer->setTouchEnabled(false);
  EXPECT_EQ(registration(layer), "none");
  layer->setTouchEnabled(true);
  EXPECT_EQ(registration(layer), "targeted -5 swallows");
  layer->onExit();
}

TEST_F(CCLayerTest, TouchBeganAsksTheScriptOnlyForAVisibleLayer) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  CCLayer* parent = CCLayer::create();
  CCLayer* layer = CCLayer::create();
  parent->addChild(layer);
  // Made with new and not autoreleased, so the test owns the touch and releases it at the end.
  auto* touch = new CCTouch();
  EXPECT_FALSE(layer->touchBegan(touch, nullptr)) << "the engine answers 0";
  ASSERT_EQ(engine->callsOf("fireLayerTouchEvent").size(), 1u);
  EXPECT_EQ(engine->callsOf("fireLayerTouchEvent")[0].event, CCTOUCHBEGAN);
  // Hiding the parent is enough, although the layer's own flag stays visible: the whole chain of
  // ancestors counts.
  parent->setVisible(false);
  EXPECT_FALSE(layer->touchBegan(touch, nullptr));
  EXPECT_EQ(engine->callsOf("fireLayerTouchEvent").size(), 1u) << "not asked while hidden";

  parent->setVisible(true);
  layer->touchMoved(touch, nullptr);
  layer->touchEnded(touch, nullptr);
  layer->touchCancelled(touch, nullptr);
  const auto touchEvents = engine->callsOf("fireLayerTouchEvent");
  // One began from before the parent was hidden plus the three calls above. The began made while
  // hidden left no entry.
  ASSERT_EQ(touchEvents.size(), 4u);
  EXPECT_EQ(touchEvents[1].event, CCTOUCHMOVED);
  EXPECT_EQ(touchEvents[2].event, CCTOUCHENDED);
  EXPECT_EQ(touchEvents[3].event, CCTOUCHCANCELLED);
  touch->release();
}

TEST_F(CCLayerTest, WithoutAScriptEngineALayerClaimsEveryTouchAndTellsNobody) {
  CCLayer* layer = CCLayer::create();
  auto* touch = new CCTouch();
  // With an engine the answer to a began touch is the script's; with none the layer answers true
  // itself.
  EXPECT_TRUE(layer->touchBegan(touch, nullptr));
  layer->touchEnded(touch, nullptr);
  layer->backKeyClicked();  // no engine to ask: nothing happens
  layer->menuKeyClicked();
  touch->release();
}

TEST_F(CCLayerTest, BackKeysCountOnceInThreeSecondsAndReachKeypadThenTouchHandler) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  ccSetCalendarSource(calendarNow);
  CCLayer* layer = CCLayer::create();
  layer->registerScriptKeypadHandler(8);
  std::vector<int64_t> handled;
  // Time is measured from the last press that counted, not from the last press. 100 counts, 101
  // and 102 are one and two seconds after it and are dropped, and 103 is three seconds after it
  // and counts, though 102 was just before. 95 lies before 103 and counts, then 96 is one second
  // after 95 and is dropped.
  for (int64_t second : {100, 101, 102, 103, 95, 96}) {
    s_calendarNow = second;
    // Emptied before the press, so an empty list afterwards means that this press was ignored.
    engine->calls.clear();
    layer->backKeyClicked();
    if (engine->calls.empty()) continue;
    handled.push_back(second);
    // A press that counts makes exactly two calls, and their order matters: the keypad handler
    // first, then the touch handler with the back key event.
    ASSERT_EQ(engine->calls.size(), 2u);
    EXPECT_EQ(engine->calls[0].operation, "fireLayerKeypadEvent");
    EXPECT_EQ(engine->calls[0].event, kTypeBackClicked);
    EXPECT_EQ(engine->calls[1].operation, "fireLayerTouchEvent");
    EXPECT_EQ(engine->calls[1].event, kCCLayerBackKeyTouchEvent);
  }
  EXPECT_EQ(handled, std::vector<int64_t>({100, 103, 95})) << "a clock set back counts as well";

  engine->calls.clear();
  layer->menuKeyClicked();
  // The menu key makes a single call; unlike the back key it is not passed to the touch handler as
  // well.
  ASSERT_EQ(engine->calls.size(), 1u);
  EXPECT_EQ(engine->calls[0].event, kTypeMenuClicked);
  layer->unregisterScriptKeypadHandler();
  engine->calls.clear();
  layer->menuKeyClicked();
  EXPECT_TRUE(engine->calls.empty());
}

TEST_F(CCLayerTest, TheKeypadDispatcherHoldsARunningKeypadLayer) {
  CCKeypadDispatcher* keypad = CCDirector::sharedDirector()->getKeypadDispatcher();
  CCLayer* layer = CCLayer::create();
  layer->setKeypadEnabled(true);
  // The flag alone does not register the layer; it must also be running. While it runs, changing
  // the flag takes effect at once.
  EXPECT_EQ(keypad->getHandlers()->count(), 0u);
  layer->onEnter();
  EXPECT_EQ(keypad->getHandlers()->count(), 1u);
  layer->setKeypadEnabled(false);
  EXPECT_EQ(keypad->getHandlers()->count(), 0u);
  // Switched on again so that the exit has a registration to remove.
  layer->setKeypadEnabled(true);
  layer->onExit();
  EXPECT_EQ(keypad->getHandlers()->count(), 0u);
}

// A child that takes its layer away from its own enter, while the scene enters.
class LayerRemover : public CCNode {
 public:
  explicit LayerRemover(CCLayer* layer) : m_layer(layer) {}
  void onEnter() override {
    // The base call comes first, so this node is already running when the removal below makes it
    // exit.
    CCNode::onEnter();
    m_layer->removeFromParentAndCleanup(true);
  }

 private:
  // Not retained; the test keeps the layer alive while the scene enters.
  CCLayer* m_layer;
};

TEST_F(CCLayerTest, ALayerRemovedWhileItsChildrenEnterHoldsNoRegistration) {
  CCScene* scene = CCScene::create();
  CCLayer* layer = CCLayer::create();
  layer->setTouchEnabled(true);
  layer->setKeypadEnabled(true);
  layer->setAccelerometerEnabled(true);
  scene->addChild(layer);
  auto* remover = new LayerRemover(layer);
  remover->autorelease();
  layer->addChild(remover);
  // The removal makes the scene give up its reference, and the checks below still read the layer.
  layer->retain();
  // The scene enters the layer, the layer enters the remover, and the remover takes the layer out,
  // all within this one call. The layer's onEnter is therefore still unfinished when its onExit
  // runs, and what it does afterwards must not register a layer that has left.
  scene->onEnter();
  EXPECT_FALSE(layer->isRunning());
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_EQ(CCDirector::sharedDirector()->getKeypadDispatcher()->referencesTo(layer), 0u);
  EXPECT_EQ(dispatcher()->referencesTo(layer), 0u);
  EXPECT_EQ(CCDirector::sharedDirector()->getAccelerometer()->getDelegate(), nullptr);
  layer->release();
  scene->onExit();
}

TEST_F(CCLayerTest, OnlyTheLayerThatHasTheAccelerometerLetsItGo) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  CCAccelerometerBridge* accelerometer = CCDirector::sharedDirector()->getAccelerometer();
  CCLayer* first = CCLayer::create();
  CCLayer* second = CCLayer::create();
  for (CCLayer* layer : {first, second}) {
    layer->setAccelerometerEnabled(true);
    // There is one delegate slot, so the second layer to enter replaces the first.
    layer->onEnter();
  }
  EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(second));
  first->onExit();
  EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(second))
      << "the layer that left did not have it";
  // The reading travels from the dispatcher to the current delegate and from there to the script
  // engine. The recorded object shows which layer got it.
  AccelerometerDispatcher::sharedAccelerometerDispather()->didAccelerate(0.1, 0.2, 0.3, 4);
  ASSERT_EQ(engine->callsOf("fireAccelerometerEvent").size(), 1u);
  EXPECT_EQ(engine->callsOf("fireAccelerometerEvent")[0].object, static_cast<const void*>(second));

  first->onEnter();  // takes it
  // By now the slot belongs to the first layer, so switching off the second must leave it alone.
  second->setAccelerometerEnabled(false);
  EXPECT_EQ(accelerometer->getDelegate(), static_cast<CCAccelerometerDelegate*>(first));
  first->onEnterTransitionDidFinish();
  first->onExit();
  EXPECT_EQ(accelerometer->getDelegate(), nullptr);
  // Balances the second layer's onEnter; its accelerometer was already switched off.
  second->onExit();
}

}  // namespace
}  // namespace gx::test
