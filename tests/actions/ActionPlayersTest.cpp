// One player at a time: an action runs in its node's list or inside the
// composite that started it last, never in both, and nothing steps it once
// its node went.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::CallBackAction;
using test::ProgressAction;
using Wrap = std::function<CCAction*(CCActionInterval* inner, CCNode* node)>;

struct Wrapper {
  const char* name;
  Wrap wrap;
};

const Wrapper kWrappers[] = {
    {"reverse time", [](CCActionInterval* a, CCNode*) { return CCReverseTime::create(a); }},
    {"ease", [](CCActionInterval* a, CCNode*) { return CCEaseIn::create(a, 2); }},
    {"spawn", [](CCActionInterval* a, CCNode*) { return CCSpawn::createWithTwoActions(a, CCDelayTime::create(0.5f)); }},
    {"padded spawn", [](CCActionInterval* a, CCNode*) { return CCSpawn::createWithTwoActions(a, CCDelayTime::create(4)); }},
    {"speed", [](CCActionInterval* a, CCNode*) { return CCSpeed::create(a, 0.5f); }},
    {"repeat", [](CCActionInterval* a, CCNode*) { return CCRepeat::create(a, 2); }},
    {"repeat forever", [](CCActionInterval* a, CCNode*) { return CCRepeatForever::create(a); }},
    {"targeted", [](CCActionInterval* a, CCNode* node) { return CCTargetedAction::create(node, a); }},
};

class ActionPlayersTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    manager = CCDirector::sharedDirector()->getActionManager();
  }
  // A node in play, stepped by the director's action manager.
  static CCNode* node() { return test::runningNode(); }
  void frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i) manager->update(dt);
  }

  CCActionManager* manager = nullptr;
};

// A kept action that a wrapper plays is running: run again, on its node or
// another, it is refused with the line, and the wrapper plays on. Once the
// wrapper left, it runs again.
TEST_F(ActionPlayersTest, AnActionAWrapperPlaysIsRefusedUntilTheWrapperLetsItGo) {
  for (const Wrapper& w : kWrappers) {
    for (bool elsewhere : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (elsewhere ? ", run on another node" : ", run on its node"));
      CCNode* first = node();
      CCNode* other = node();
      ProgressAction* intro = ProgressAction::create(1);
      intro->retain();
      first->runAction(intro);
      frames(2);
      first->runAction(w.wrap(intro, first));
      frames(1);  // the padding's sequence starts the intro at its first step
      EXPECT_EQ(first->numberOfRunningActions(), 1u) << "the wrapper took the intro out of the list";
      EXPECT_TRUE(intro->isRunning());

      CCNode* replayOn = elsewhere ? other : first;
      testing::internal::CaptureStdout();
      replayOn->runAction(intro);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_NE(out.find("GX: CCActionManager::addAction: action"), std::string::npos) << out;
      EXPECT_NE(out.find("is already running on node"), std::string::npos) << out;
      EXPECT_EQ(first->numberOfRunningActions(), 1u);
      EXPECT_EQ(other->numberOfRunningActions(), 0u);
      EXPECT_EQ(intro->getTarget(), first);

      // Played once a frame, by the wrapper alone.
      const size_t before = intro->progress.size();
      frames(3);
      EXPECT_EQ(intro->progress.size(), before + 3);

      first->stopAllActions();
      EXPECT_FALSE(intro->isRunning());
      EXPECT_EQ(intro->getTarget(), nullptr);
      other->runAction(intro);
      EXPECT_EQ(intro->getTarget(), other);
      frames(12);
      EXPECT_EQ(other->numberOfRunningActions(), 0u) << "played to its end";
      first->onExit();
      other->onExit();
      intro->release();
    }
  }
}

// Taken over by a composite, an action leaves its node's list at once, also
// while that node's actions are paused: run there again it is refused, and
// after the resume the composite alone plays it, once a frame.
TEST_F(ActionPlayersTest, ATakenOverActionLeavesAPausedNodesList) {
  CCNode* paused = node();
  CCNode* wrapper = node();
  ProgressAction* intro = ProgressAction::create(1);
  paused->runAction(intro);
  manager->pauseTarget(paused);
  wrapper->runAction(CCRepeatForever::create(intro));
  EXPECT_EQ(paused->numberOfRunningActions(), 0u);
  paused->runAction(intro);
  EXPECT_EQ(paused->numberOfRunningActions(), 0u);
  manager->resumeTarget(paused);
  frames(4);
  EXPECT_EQ(intro->progress.size(), 4u);
  EXPECT_EQ(intro->getTarget(), wrapper);
  paused->onExit();
  wrapper->onExit();
  wrapper->stopAllActions();
}

// A call-back inside a composite that stops its node's actions, or cleans
// the node up, ends the composite's step there: what came after it in that
// step (the next child, the other half of a spawn, a new pass) is not
// started, stepped or updated.
TEST_F(ActionPlayersTest, ACompositeStoppedByACallBackInsideItGoesNoFurther) {
  using Make = std::function<CCAction*(CCFiniteTimeAction* callBack, ProgressAction* after)>;
  // The call-back comes 0.1 s in; `after` follows it.
  auto inOrder = [](CCFiniteTimeAction* cb, ProgressAction* after) {
    return CCSequence::create(CCDelayTime::create(0.1f), cb, after, nullptr);
  };
  const std::pair<const char*, Make> composites[] = {
      {"sequence", inOrder},
      {"spawn", [](CCFiniteTimeAction* cb, ProgressAction* after) {
         return CCSpawn::createWithTwoActions(CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), cb), after);
       }},
      {"padded spawn", [](CCFiniteTimeAction* cb, ProgressAction* after) {
         return CCSpawn::createWithTwoActions(CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), cb),
                                              CCSequence::createWithTwoActions(CCDelayTime::create(0.3f), after));
       }},
      {"repeat", [&](CCFiniteTimeAction* cb, ProgressAction* after) { return CCRepeat::create(inOrder(cb, after), 3); }},
      {"repeat forever",
       [&](CCFiniteTimeAction* cb, ProgressAction* after) { return CCRepeatForever::create(inOrder(cb, after)); }},
  };
  for (const auto& [name, make] : composites) {
    for (bool cleanup : {false, true}) {
      SCOPED_TRACE(std::string(name) + (cleanup ? ", cleaned up" : ", stopped"));
      CCNode* stage = node();
      CCNode* target = CCNode::create();
      stage->addChild(target);
      ProgressAction* after = ProgressAction::create(0.2f);
      after->retain();
      int calls = 0;
      CCAction* composite = make(CallBackAction::create([&] {
        ++calls;
        if (cleanup) {
          target->removeFromParentAndCleanup(true);
        } else {
          target->stopAllActions();
        }
      }), after);
      target->runAction(composite);
      frames(1, 0);
      const size_t before = after->progress.size();
      frames(1, 0.35f);  // reaches the call-back, and what follows it
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(after->progress.size(), before) << "updated after the call-back";
      EXPECT_EQ(after->getTarget(), nullptr);
      frames(3);
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(after->progress.size(), before);
      after->release();
      stage->onExit();
      stage->cleanup();
    }
  }
}

// An inner action shared by two nodes' composites works on one node at a
// time, once a frame: the composite started last plays it, and the other
// carries it on from the start of its pass once that node went.
TEST_F(ActionPlayersTest, ASharedInnerActionWorksOnOneNodeAtATimeOnceAFrame) {
  CCNode* first = node();
  CCNode* second = node();
  CCMoveBy* bob = CCMoveBy::create(1, CCPoint(0, 10));
  first->runAction(CCRepeatForever::create(bob));
  second->runAction(CCRepeatForever::create(bob));
  frames(1, 0);  // each pass's first step shows its start
  frames(3, 0.25f);
  EXPECT_FLOAT_EQ(first->getPositionY(), 0);
  EXPECT_FLOAT_EQ(second->getPositionY(), 7.5f);
  EXPECT_EQ(bob->getTarget(), second);

  second->stopAllActions();
  EXPECT_EQ(bob->getTarget(), nullptr);
  frames(1, 0.25f);  // started afresh on the first node: its start shows
  EXPECT_EQ(bob->getTarget(), first);
  frames(2, 0.25f);
  EXPECT_FLOAT_EQ(first->getPositionY(), 5);
  EXPECT_FLOAT_EQ(second->getPositionY(), 7.5f);
  first->onExit();
  second->onExit();
  first->stopAllActions();
}

// Taken over onto another node, from a node's list or from a composite
// there, an action and what it plays let go of the node it left: a child
// the sequence had reached keeps no node until the sequence reaches it again.
TEST_F(ActionPlayersTest, ATakenOverActionLetsGoOfTheNodeItLeft) {
  for (bool fromComposite : {false, true}) {
    SCOPED_TRACE(fromComposite ? "from a composite" : "from a list");
    CCNode* left = node();
    CCNode* taker = node();
    CCMoveBy* reached = CCMoveBy::create(1, CCPoint(10, 0));
    CCSequence* sequence = CCSequence::create(CCDelayTime::create(0.5f), reached, nullptr);
    left->runAction(fromComposite ? static_cast<CCAction*>(CCRepeatForever::create(sequence)) : sequence);
    frames(1, 0);
    frames(1, 0.75f);
    ASSERT_EQ(reached->getTarget(), left);
    taker->runAction(CCRepeatForever::create(sequence));
    EXPECT_EQ(sequence->getTarget(), taker);
    EXPECT_EQ(reached->getTarget(), nullptr);
    EXPECT_EQ(reached->getOriginalTarget(), nullptr);
    frames(1, 0);
    frames(1, 0.75f);
    EXPECT_EQ(reached->getTarget(), taker);
    EXPECT_FLOAT_EQ(left->getPositionX(), 2.5f) << "not moved since";
    left->onExit();
    taker->onExit();
    left->stopAllActions();
    taker->stopAllActions();
  }
}

// Debug builds stop the program where an action would be stepped without a
// node to work on, so a test that reaches such a step fails there.
TEST_F(ActionPlayersTest, DebugBuildsStopAStepOfAnActionWithoutANode) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CCNode* target = node();
        ProgressAction* action = ProgressAction::create(1);
        target->runAction(action);
        action->stop();  // by hand, behind its list's back
        frames(1);
      },
      testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
}  // namespace gx
