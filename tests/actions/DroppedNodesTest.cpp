// What the game no longer holds is freed, whatever actions and updates it
// was given: the action manager and the scheduler keep no node alive, and a
// node's actions and updates go with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::RecordingAction;
using Log = std::vector<std::string>;

// A node that counts its per-frame updates and its timer's ticks.
class Busy : public CCNode {
 public:
  static Busy* create() {
    auto* node = new Busy();
    node->autorelease();
    return node;
  }
  void update(float) override {
    ++updates;
    if (onUpdate) onUpdate();
  }
  void tick(float) { ++ticks; }
  int updates = 0;
  int ticks = 0;
  std::function<void()> onUpdate;
};

class DroppedNodesTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stage = CCNode::create();
    stage->retain();
    stage->onEnter();
  }
  void TearDown() override {
    stage->onExit();
    stage->cleanup();
    stage->release();
    EngineTest::TearDown();
  }
  // A frame as the director runs it: the scheduler's step (actions first),
  // then the pool.
  static void frame() {
    CCDirector::sharedDirector()->getScheduler()->update(1.0f / 60);
    drainPool();
  }

  CCNode* stage = nullptr;
};

using Work = std::function<void(Busy*)>;
using Drop = std::function<void(CCNode* stage, Busy*)>;

const std::vector<std::pair<const char*, Work>>& works() {
  static const std::vector<std::pair<const char*, Work>> table = {
      {"runAction", [](Busy* n) { n->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90))); }},
      {"scheduleUpdate", [](Busy* n) { n->scheduleUpdate(); }},
      {"schedule", [](Busy* n) { n->schedule(static_cast<SEL_SCHEDULE>(&Busy::tick), 0.1f); }},
      {"all three",
       [](Busy* n) {
         n->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
         n->scheduleUpdateWithPriority(-3);
         n->schedule(static_cast<SEL_SCHEDULE>(&Busy::tick));
       }},
  };
  return table;
}

const std::vector<std::pair<const char*, Drop>>& drops() {
  static const std::vector<std::pair<const char*, Drop>> table = {
      {"never added", [](CCNode*, Busy*) {}},
      {"removed without cleanup",
       [](CCNode* stage, Busy* n) {
         stage->addChild(n);
         n->removeFromParentAndCleanup(false);
       }},
      {"removed with cleanup, then given work again",
       [](CCNode* stage, Busy* n) {
         stage->addChild(n);
         n->removeFromParentAndCleanup(true);
         n->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
         n->scheduleUpdate();
       }},
      {"in a scene built ahead and dropped",
       [](CCNode*, Busy* n) {
         CCNode* scene = CCNode::create();
         scene->addChild(n);
         for (int i = 0; i < 19; ++i) {
           CCNode* sprite = CCNode::create();
           sprite->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
           scene->addChild(sprite);
         }
       }},
  };
  return table;
}

TEST_F(DroppedNodesTest, ANodeGivenWorkAndDroppedIsFreedWithItsWork) {
  for (const auto& [workName, work] : works()) {
    for (const auto& [dropName, drop] : drops()) {
      SCOPED_TRACE(std::string(workName) + ", " + dropName);
      auto dropOne = [&, &work = work, &drop = drop] {
        Busy* node = Busy::create();
        work(node);
        drop(stage, node);
        frame();
      };
      dropOne();  // anything made once (a pool's room) is made here
      const unsigned int before = CCObject::liveObjectCount();
      for (int i = 0; i < 50; ++i) dropOne();
      EXPECT_EQ(CCObject::liveObjectCount(), before);
    }
  }
}

TEST_F(DroppedNodesTest, ANodeTakenOffWithoutCleanupAndAddedAgainKeepsItsWork) {
  Log log;
  Busy* node = Busy::create();
  node->retain();
  stage->addChild(node);
  RecordingAction* action = RecordingAction::create("a", &log);
  node->runAction(action);
  node->scheduleUpdate();
  frame();
  node->removeFromParentAndCleanup(false);
  frame();  // paused while off the tree
  EXPECT_EQ(action->steps, 1);
  EXPECT_EQ(node->updates, 1);
  stage->addChild(node);
  node->release();
  frame();
  frame();
  EXPECT_EQ(action->steps, 3);
  EXPECT_EQ(node->updates, 3);
  EXPECT_EQ(node->retainCount(), 1u) << "only its parent holds it";
}

TEST_F(DroppedNodesTest, ANodeWhoseOwnStepTakesItsLastReferenceFinishesTheStep) {
  // An action or the update takes the node off its only holder: the node
  // lives to the end of the step, then goes with its actions and updates.
  Log log;
  stage->addChild(CCNode::create());  // the stage's list of children is made once
  stage->removeAllChildren();
  frame();
  const unsigned int before = CCObject::liveObjectCount();
  for (bool fromUpdate : {false, true}) {
    SCOPED_TRACE(fromUpdate);
    log.clear();
    Busy* node = Busy::create();
    stage->addChild(node);
    RecordingAction* first = RecordingAction::create("first", &log);
    RecordingAction* second = RecordingAction::create("second", &log);
    bool destroyed = false;
    second->destroyed = &destroyed;
    node->runAction(first);
    node->runAction(second);
    node->scheduleUpdate();
    node->schedule(static_cast<SEL_SCHEDULE>(&Busy::tick));
    auto takeOff = [node] { node->removeFromParentAndCleanup(false); };
    if (fromUpdate) {
      node->onUpdate = [node, takeOff] {
        takeOff();
        EXPECT_EQ(node->updates, 1);  // still alive to read
      };
    } else {
      first->onStep = [takeOff](float) { takeOff(); };
    }
    frame();
    EXPECT_EQ(log, (Log{"first.start", "second.start", "first.step", "second.step"}));
    EXPECT_TRUE(destroyed);
  }
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

}  // namespace
}  // namespace gx
