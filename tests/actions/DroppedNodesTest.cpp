// Who keeps a node: a node out of play (made ahead and never entered, or
// cleaned up) that the game no longer holds is freed with all it was given;
// one taken off without cleanup is kept, paused, by its actions and updates
// until the game adds it back or cleans it up; and a node taken off its
// parent, whichever way, lives to the end of its frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "actions/StageTest.h"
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

using DroppedNodesTest = test::StageTest;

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
      {"removed without cleanup, then cleaned up",
       [](CCNode* stage, Busy* n) {
         stage->addChild(n);
         n->removeFromParentAndCleanup(false);
         n->cleanup();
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

// A page set aside: taken off without cleanup and not kept by the game, its
// work keeps it, paused, until it is added back frames later.
TEST_F(DroppedNodesTest, ANodeTakenOffWithoutCleanupIsKeptByItsWorkUntilAddedAgain) {
  for (const auto& [workName, work] : works()) {
    SCOPED_TRACE(workName);
    Busy* node = Busy::create();
    stage->addChild(node);
    work(node);
    frame();
    const float rotation = node->getRotation();
    const int updatesBefore = node->updates;
    node->removeFromParentAndCleanup(false);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(node->getRotation(), rotation) << "paused while set aside";
    EXPECT_EQ(node->updates, updatesBefore);
    stage->addChild(node);
    frame();
    const std::string name = workName;
    const bool acts = name == "runAction" || name == "all three";
    const bool updates = name == "scheduleUpdate" || name == "all three";
    EXPECT_FLOAT_EQ(node->getRotation(), rotation + (acts ? 90.0f / 60 : 0)) << "resumed where it paused";
    EXPECT_EQ(node->updates, updatesBefore + (updates ? 1 : 0));
    node->removeFromParentAndCleanup(true);
    frame();
  }
}

// Taken off its parent, whichever way, a node lives to the end of the frame:
// a move to another parent needs no retain(), and one taken off without
// cleanup takes its work along.
TEST_F(DroppedNodesTest, ANodeTakenOffLivesToTheEndOfItsFrame) {
  using Removal = std::function<void(CCNode* from, CCNode* node)>;
  const std::vector<std::tuple<const char*, Removal, bool>> removals = {
      {"removeFromParentAndCleanup(false)", [](CCNode*, CCNode* n) { n->removeFromParentAndCleanup(false); }, false},
      {"removeFromParent", [](CCNode*, CCNode* n) { n->removeFromParent(); }, true},
      {"removeChild(false)", [](CCNode* from, CCNode* n) { from->removeChild(n, false); }, false},
      {"removeChildByTag", [](CCNode* from, CCNode*) { from->removeChildByTag(7); }, true},
      {"removeAllChildrenWithCleanup(false)", [](CCNode* from, CCNode*) { from->removeAllChildrenWithCleanup(false); }, false},
      {"removeAllChildren", [](CCNode* from, CCNode*) { from->removeAllChildren(); }, true},
  };
  CCNode* from = CCNode::create();
  CCNode* to = CCNode::create();
  stage->addChild(from);
  stage->addChild(to);
  for (const auto& [name, remove, cleanup] : removals) {
    SCOPED_TRACE(name);
    Busy* node = Busy::create();
    from->addChild(node, 0, 7);
    node->runAction(CCRepeatForever::create(CCRotateBy::create(1, 90)));
    node->scheduleUpdate();
    frame();
    ASSERT_EQ(node->retainCount(), 3u) << "its parent's, its action's and its update's";
    remove(from, node);
    to->addChild(node);  // would touch a freed node if the removal had freed it
    frame();
    EXPECT_EQ(node->getParent(), to);
    EXPECT_EQ(node->numberOfRunningActions(), cleanup ? 0u : 1u);
    EXPECT_EQ(node->updates, cleanup ? 1 : 2);
    to->removeAllChildren();
    frame();
  }
}

TEST_F(DroppedNodesTest, ANodeWhoseOwnStepTakesItsLastReferenceFinishesTheStep) {
  // An action or the update takes the node off its only holder without
  // cleanup: its work keeps it, paused, and it goes with its work once the
  // game cleans it up.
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
    EXPECT_FALSE(destroyed);
    frame();
    EXPECT_EQ(log.size(), 4u) << "paused";
    node->cleanup();
    frame();
    EXPECT_TRUE(destroyed);
  }
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

// A node set aside and kept only by its work, let go of by a call outside
// the frame's step (a tap, a node event): it lives on to the end of the
// frame, so the caller may still give it work and add it back; left alone,
// it goes then.
TEST_F(DroppedNodesTest, ANodeItsWorkLetsGoOfLivesToTheEndOfTheFrame) {
  constexpr int kTag = 5;
  const auto spin = [] { return CCRepeatForever::create(CCRotateBy::create(1, 90)); };
  const std::vector<std::tuple<const char*, Work, std::function<void(Busy*)>>> cases = {
      {"stopAllActions", [&](Busy* n) { n->runAction(spin()); }, [](Busy* n) { n->stopAllActions(); }},
      {"stopActionByTag",
       [&](Busy* n) { n->runAction(spin())->setTag(kTag); },
       [](Busy* n) { n->stopActionByTag(kTag); }},
      {"stopAction",
       [&](Busy* n) { n->runAction(spin())->setTag(kTag); },
       [](Busy* n) { n->stopAction(n->getActionByTag(kTag)); }},
      {"unscheduleUpdate", [](Busy* n) { n->scheduleUpdate(); }, [](Busy* n) { n->unscheduleUpdate(); }},
      {"unschedule",
       [](Busy* n) { n->schedule(static_cast<SEL_SCHEDULE>(&Busy::tick)); },
       [](Busy* n) { n->unschedule(static_cast<SEL_SCHEDULE>(&Busy::tick)); }},
      {"unscheduleAllForTarget",
       [](Busy* n) {
         n->scheduleUpdate();
         n->schedule(static_cast<SEL_SCHEDULE>(&Busy::tick));
       },
       [](Busy* n) { CCDirector::sharedDirector()->getScheduler()->unscheduleAllForTarget(n); }},
      {"cleanup", works()[3].second, [](Busy* n) { n->cleanup(); }},
  };
  stage->addChild(CCNode::create());  // the stage's list of children is made once
  stage->removeAllChildren();
  frame();
  const unsigned int before = CCObject::liveObjectCount();
  for (const auto& [name, work, letGo] : cases) {
    SCOPED_TRACE(name);
    for (bool addBack : {true, false}) {
      Busy* node = Busy::create();
      stage->addChild(node);
      work(node);
      frame();
      node->removeFromParentAndCleanup(false);
      frame();
      letGo(node);
      if (addBack) {
        const int updates = node->updates;
        node->scheduleUpdate();  // would touch a freed node
        stage->addChild(node);
        frame();
        EXPECT_EQ(node->getParent(), stage);
        EXPECT_EQ(node->updates, updates + 1);
        node->removeFromParentAndCleanup(true);
      }
      frame();
      EXPECT_EQ(CCObject::liveObjectCount(), before) << (addBack ? "cleaned up" : "let go") << ", it goes";
    }
  }
}

}  // namespace
}  // namespace gx
