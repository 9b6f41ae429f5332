// Players of actions: a node's list or a composite. An action one player
// plays is played by any second player as a copy of its own; an action
// removed inside its own step finishes that step on its node and is never
// stepped again.
#include <gtest/gtest.h>

#include <algorithm>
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
using test::RecordingAction;
using Wrap = std::function<CCAction*(CCActionInterval* kept, CCNode* node)>;

struct Wrapper {
  const char* name;
  Wrap wrap;
};

const Wrapper kWrappers[] = {
    {"run directly", [](CCActionInterval* a, CCNode*) { return a; }},
    {"after a delay", [](CCActionInterval* a, CCNode*) { return CCSequence::createWithTwoActions(CCDelayTime::create(0.05f), a); }},
    {"ease", [](CCActionInterval* a, CCNode*) { return CCEaseOut::create(a, 2); }},
    {"repeat", [](CCActionInterval* a, CCNode*) { return CCRepeat::create(a, 2); }},
    {"speed", [](CCActionInterval* a, CCNode*) { return CCSpeed::create(a, 2); }},
    {"spawn", [](CCActionInterval* a, CCNode*) { return CCSpawn::createWithTwoActions(a, CCDelayTime::create(0.1f)); }},
    {"reverse time", [](CCActionInterval* a, CCNode*) { return CCReverseTime::create(a); }},
    {"targeted", [](CCActionInterval* a, CCNode* node) { return CCTargetedAction::create(node, a); }},
    {"repeat forever", [](CCActionInterval* a, CCNode*) { return CCRepeatForever::create(a); }},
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

// One kept burst (a move, then a call-back), used wrapped fresh on two
// nodes 10 frames apart, and alone on a third: each use plays in full on
// its own node, frame for frame as the use alone does, and the call-back
// fires on each as it fires alone.
TEST_F(ActionPlayersTest, AKeptActionUsedTwicePlaysInFullOnEachNode) {
  constexpr int kFrames = 50;
  constexpr int kLater = 10;
  for (const Wrapper& w : kWrappers) {
    SCOPED_TRACE(w.name);
    int f = 0;
    std::vector<int> calledAt;
    auto makeBurst = [&] {
      return CCSequence::create(CCMoveBy::create(1, CCPoint(10, 0)),
                                CallBackAction::create([&] { calledAt.push_back(f); }), nullptr);
    };
    CCNode* alone = node();
    alone->runAction(w.wrap(makeBurst(), alone));
    std::vector<float> aloneX;
    for (f = 0; f < kFrames; ++f) {
      frames(1);
      aloneX.push_back(alone->getPositionX());
    }
    alone->stopAllActions();
    std::vector<int> expectedCalls = calledAt;
    for (int at : calledAt) {
      if (at + kLater < kFrames) expectedCalls.push_back(at + kLater);
    }
    std::sort(expectedCalls.begin(), expectedCalls.end());
    calledAt.clear();

    CCSequence* burst = makeBurst();
    burst->retain();
    CCNode* first = node();
    CCNode* second = node();
    first->runAction(w.wrap(burst, first));
    for (f = 0; f < kFrames; ++f) {
      if (f == kLater) {
        CCAction* ran = second->runAction(w.wrap(burst, second));
        EXPECT_EQ(ran->getTarget(), second);
      }
      frames(1);
      EXPECT_FLOAT_EQ(first->getPositionX(), aloneX[f]) << "frame " << f;
      if (f >= kLater) {
        EXPECT_FLOAT_EQ(second->getPositionX(), aloneX[f - kLater]) << "frame " << f;
      }
    }
    EXPECT_EQ(calledAt, expectedCalls);
    for (CCNode* n : {first, second, alone}) {
      n->onExit();
      n->stopAllActions();
    }
    burst->release();
  }
}

// `runAction` of an action another node's list plays answers a copy, which
// runs on the new node; the action itself plays on untouched. Run again on
// the node whose list holds it, it is refused with a line naming its class
// and tag and the node's, and stepped once a frame as before.
TEST_F(ActionPlayersTest, RunAgainElsewhereItRunsAsACopyOnItsOwnNodeItIsRefused) {
  CCNode* first = node();
  CCNode* second = node();
  first->setTag(3);
  ProgressAction* action = ProgressAction::create(1);
  action->setTag(7);
  first->runAction(action);
  frames(2);

  CCAction* copy = second->runAction(action);
  ASSERT_NE(copy, action);
  EXPECT_EQ(copy->getTarget(), second);
  EXPECT_EQ(copy->getTag(), 7);
  EXPECT_EQ(action->getTarget(), first);

  testing::internal::CaptureStdout();
  EXPECT_EQ(first->runAction(action), action);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("GX: CCActionManager::addAction: ProgressAction (tag 7) already runs on CCNode (tag 3): refused"),
            std::string::npos)
      << out;
  EXPECT_EQ(first->numberOfRunningActions(), 1u);
  EXPECT_EQ(second->numberOfRunningActions(), 1u);
  frames(3);
  EXPECT_EQ(action->progress.size(), 5u) << "once a frame";
  EXPECT_EQ(static_cast<ProgressAction*>(copy)->progress.size(), 3u);
  first->onExit();
  second->onExit();
  first->stopAllActions();
  second->stopAllActions();
}

// An action nobody plays any more is played itself: by a node's list once
// the last list let it go, by a composite once the one before stopped it or
// left its node.
TEST_F(ActionPlayersTest, AnActionNobodyPlaysIsPlayedItself) {
  CCNode* first = node();
  CCNode* second = node();
  ProgressAction* action = ProgressAction::create(0.2f);
  action->retain();
  first->runAction(action);
  frames(4);
  ASSERT_EQ(first->numberOfRunningActions(), 0u);
  EXPECT_EQ(second->runAction(action), action);
  frames(4);

  CCSequence* wrapped = CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), action);
  first->runAction(wrapped);
  frames(5);
  ASSERT_EQ(first->numberOfRunningActions(), 0u);
  second->runAction(CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), action));
  frames(2);
  EXPECT_EQ(action->getTarget(), second);
  second->stopAllActions();

  // A wrapper the game keeps, stopped with its node's actions, plays it no
  // more.
  CCRepeatForever* wrapper = CCRepeatForever::create(action);
  wrapper->retain();
  first->runAction(wrapper);
  frames(1);
  first->stopAllActions();
  EXPECT_EQ(second->runAction(action), action);
  wrapper->release();
  first->onExit();
  second->onExit();
  second->stopAllActions();
  action->release();
}

// Three nodes bob with one kept move, each in a repeat of its own: each
// plays a copy, so every node moves its own step each frame and no node
// jumps.
TEST_F(ActionPlayersTest, ThreeRepeatsOfOneKeptMoveEachMoveTheirOwnNode) {
  CCMoveBy* bob = CCMoveBy::create(0.5f, CCPoint(0, 10));
  std::vector<CCNode*> coins;
  for (int i = 0; i < 3; ++i) {
    coins.push_back(node());
    coins.back()->runAction(i == 1 ? static_cast<CCAction*>(CCRepeat::create(bob, 100)) : CCRepeatForever::create(bob));
    frames(1);
  }
  std::vector<float> last;
  for (CCNode* coin : coins) last.push_back(coin->getPositionY());
  for (int f = 0; f < 30; ++f) {
    frames(1);
    for (int i = 0; i < 3; ++i) {
      const float y = coins[i]->getPositionY();
      // 0.1 s of a 0.5 s move of 10: 2 per frame (float sums round).
      EXPECT_NEAR(y - last[i], 2, 1e-3) << "coin " << i << ", frame " << f;
      last[i] = y;
    }
  }
  for (CCNode* coin : coins) {
    coin->onExit();
    coin->stopAllActions();
  }
}

// A call-back that removes or stops its node lets the rest of that step
// run: the trailing call-back of each shape fires exactly once, and the
// action that was stopped is not stepped again.
TEST_F(ActionPlayersTest, ACallBackThatStopsItsNodeLetsTheRestOfTheStepRun) {
  using Stop = std::function<void(CCNode* unit, CCNode* board)>;
  struct Shape {
    const char* name;
    Stop stop;
    bool spawned = false;
    bool targeted = false;
    bool cleaned = true;  // false: taken off with its actions paused
  };
  const Shape shapes[] = {
      {"removeFromParentAndCleanup", [](CCNode* u, CCNode*) { u->removeFromParentAndCleanup(true); }},
      {"removeFromParent without cleanup", [](CCNode* u, CCNode*) { u->removeFromParentAndCleanup(false); }, false,
       false, false},
      {"removeChild with cleanup", [](CCNode* u, CCNode* b) { b->removeChild(u, true); }},
      {"stopAllActions", [](CCNode* u, CCNode*) { u->stopAllActions(); }},
      {"stopActionByTag", [](CCNode* u, CCNode*) { u->stopActionByTag(5); }},
      {"a spawn of removal and notice", [](CCNode* u, CCNode*) { u->removeFromParentAndCleanup(true); }, true},
      {"a targeted notice after the removal", [](CCNode* u, CCNode*) { u->removeFromParentAndCleanup(true); }, false,
       true},
      {"stop, then run a new action", [](CCNode* u, CCNode*) {
         u->stopAllActions();
         u->runAction(CCMoveBy::create(1, CCPoint(0, 5)));
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    CCNode* board = node();
    CCNode* unit = CCNode::create();
    board->addChild(unit);
    int dead = 0;
    CCFiniteTimeAction* remove = CallBackAction::create([&, stop = shape.stop] { stop(unit, board); });
    CCFiniteTimeAction* notice = CallBackAction::create([&] { ++dead; });
    if (shape.targeted) notice = CCTargetedAction::create(board, notice);
    CCFiniteTimeAction* ending = shape.spawned ? static_cast<CCFiniteTimeAction*>(CCSpawn::createWithTwoActions(remove, notice))
                                               : CCSequence::createWithTwoActions(remove, notice);
    auto* death = CCSequence::createWithTwoActions(CCDelayTime::create(0.2f), ending);
    death->setTag(5);
    death->retain();
    unit->runAction(death);
    frames(6);
    EXPECT_EQ(dead, 1);
    if (shape.cleaned) {
      EXPECT_EQ(death->getTarget(), nullptr) << "let go of its node after the step";
      EXPECT_EQ(death->getOriginalTarget(), nullptr);
    }
    frames(3);
    EXPECT_EQ(dead, 1) << "not stepped again";
    if (!shape.cleaned) unit->cleanup();  // off the stage, kept by its paused actions
    death->release();
    board->onExit();
    board->cleanup();
  }
}

// A call-back that stops its composite itself (native code holding it)
// ends the composite's step there: the next child is not started on the
// node the stop took away.
TEST_F(ActionPlayersTest, ACallBackThatStopsItsCompositeEndsItsStep) {
  struct StartCounter : ProgressAction {
    explicit StartCounter(int* starts) : ProgressAction(false), starts(starts) { initWithDuration(1); }
    void startWithTarget(CCNode* target) override {
      ++*starts;
      ProgressAction::startWithTarget(target);
    }
    int* starts;
  };
  int starts = 0;
  CCNode* target = node();
  auto* next = new StartCounter(&starts);
  next->autorelease();
  CCSequence* sequence = nullptr;
  sequence = CCSequence::createWithTwoActions(CallBackAction::create([&] {
                                                sequence->stop();
                                                target->stopAllActions();
                                              }),
                                              next);
  target->runAction(sequence);
  frames(3);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(target->numberOfRunningActions(), 0u);
  target->onExit();
}

// An instant action acts once per start, also where a composite of no
// duration updates it twice.
TEST_F(ActionPlayersTest, AnInstantActionActsOncePerStart) {
  using Make = std::function<CCAction*(CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode* node)>;
  const std::pair<const char*, Make> shapes[] = {
      {"spawn", [](CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode*) { return CCSpawn::createWithTwoActions(a, b); }},
      {"spawn after 0.1 s",
       [](CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode*) {
         return CCSequence::createWithTwoActions(CCDelayTime::create(0.1f), CCSpawn::createWithTwoActions(a, b));
       }},
      {"spawn after 0.5 s",
       [](CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode*) {
         return CCSequence::createWithTwoActions(CCDelayTime::create(0.5f), CCSpawn::createWithTwoActions(a, b));
       }},
      {"reverse time", [](CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode*) {
         return CCSequence::createWithTwoActions(CCReverseTime::create(a), CCReverseTime::create(b));
       }},
      {"targeted", [](CCFiniteTimeAction* a, CCFiniteTimeAction* b, CCNode* n) {
         return CCSpawn::createWithTwoActions(CCTargetedAction::create(n, a), CCTargetedAction::create(n, b));
       }},
  };
  for (const auto& [name, make] : shapes) {
    SCOPED_TRACE(name);
    int a = 0, b = 0;
    CCNode* target = node();
    target->runAction(make(CallBackAction::create([&] { ++a; }), CallBackAction::create([&] { ++b; }), target));
    frames(10);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    target->onExit();
  }
  // Once per start: a repeat starts it three times.
  int fired = 0;
  CCNode* target = node();
  target->runAction(CCRepeat::create(CCSpawn::createWithTwoActions(CallBackAction::create([&] { ++fired; }),
                                                                    CCDelayTime::create(0.1f)),
                                     3));
  frames(10);
  EXPECT_EQ(fired, 3);
  target->onExit();
}

// Re-aimed while it runs, a targeted action's inner action lets go of the
// old node at once (which may then die) and works on the new node from the
// next update, started there at the targeted action's progress.
TEST_F(ActionPlayersTest, ReaimingATargetedActionMovesTheNewNodeOnly) {
  CCNode* holder = node();
  auto* old = new CCNode();
  CCNode* fresh = CCNode::create();
  fresh->setPosition(CCPoint(100, 0));
  fresh->retain();
  auto* targeted = CCTargetedAction::create(old, CCMoveBy::create(1, CCPoint(10, 0)));
  holder->runAction(targeted);
  frames(1, 0);
  frames(5);
  EXPECT_FLOAT_EQ(old->getPositionX(), 5);
  targeted->setForcedTarget(fresh);
  old->release();  // the game's last reference: it dies here
  frames(1);
  EXPECT_FLOAT_EQ(fresh->getPositionX(), 106);
  frames(4);
  EXPECT_FLOAT_EQ(fresh->getPositionX(), 110);
  EXPECT_EQ(holder->numberOfRunningActions(), 0u);
  fresh->release();
  holder->onExit();
}

// A composite that passed its inner action and stops later leaves alone
// the use another player started meanwhile: a spawn's repeat passes its
// kept move in the spawn's last update, where the spawn's other half runs
// the move on a second node (a node out of play, so its list waits); the
// spawn's stop that follows does not stop the move there, which plays in
// full once the node runs.
TEST_F(ActionPlayersTest, ACompositesStopLeavesAloneAUseThatStartedSinceItPassedIt) {
  using Play = std::function<CCAction*(CCActionInterval* kept)>;
  const std::pair<const char*, Play> players[] = {
      {"a node's list", [](CCActionInterval* kept) { return kept; }},
      {"a speed action", [](CCActionInterval* kept) { return CCSpeed::create(kept, 1); }},
  };
  for (const auto& [name, play] : players) {
    SCOPED_TRACE(name);
    CCMoveBy* move = CCMoveBy::create(0.5f, CCPoint(10, 0));
    move->retain();
    CCNode* first = node();
    CCNode* other = CCNode::create();
    first->runAction(CCSpawn::createWithTwoActions(
        CCRepeat::create(move, 1), CCSequence::createWithTwoActions(CCDelayTime::create(0.5f), CallBackAction::create([&, play = play] {
                                     other->runAction(play(move));
                                   }))));
    frames(7);
    ASSERT_EQ(first->numberOfRunningActions(), 0u);
    ASSERT_EQ(move->getTarget(), other) << "the spawn's stop stopped the other node's use";
    test::runningNode(other);
    frames(7);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);
    other->onExit();
    other->cleanup();
    first->onExit();
    move->release();
  }
}

// A composite started by hand and dropped while it plays its inner action
// lets that go with it: the inner action is played itself by the next
// player, not as a copy.
TEST_F(ActionPlayersTest, ACompositeDroppedWhileItPlaysLetsItsInnerActionGo) {
  CCMoveBy* move = CCMoveBy::create(1, CCPoint(10, 0));
  move->retain();
  auto* holder = new CCNode();
  CCSpeed::create(move, 1)->startWithTarget(holder);
  drainPool();  // the speed action dies here
  CCNode* next = node();
  EXPECT_EQ(next->runAction(move), move);
  next->onExit();
  next->stopAllActions();
  holder->release();
  move->release();
}

// A speed action whose walk's call-back moves it from one node to another
// keeps playing that walk on the new node after the step: a third player of
// the kept walk plays a copy, and each node walks its own lap.
TEST_F(ActionPlayersTest, ACompositeMovedToAnotherNodeInItsOwnStepKeepsItsInnerAction) {
  CCNode* first = node();
  CCNode* second = node();
  CCNode* third = node();
  bool moved = false;
  CCSpeed* speed = nullptr;
  CCSequence* walk = CCSequence::createWithTwoActions(CCMoveBy::create(0.2f, CCPoint(10, 0)), CallBackAction::create([&] {
                                                        if (moved) return;
                                                        moved = true;
                                                        first->stopAction(speed);
                                                        second->runAction(speed);
                                                      }));
  speed = CCSpeed::create(walk, 1);
  walk->retain();
  speed->retain();
  first->runAction(speed);
  frames(3);  // the first lap ends in its third frame
  ASSERT_TRUE(moved);
  EXPECT_NE(third->runAction(walk), walk) << "the speed action still plays the walk";
  frames(6);
  EXPECT_FLOAT_EQ(first->getPositionX(), 10.0f);
  EXPECT_FLOAT_EQ(second->getPositionX(), 10.0f);
  EXPECT_FLOAT_EQ(third->getPositionX(), 10.0f);
  for (CCNode* n : {first, second, third}) {
    n->onExit();
    n->stopAllActions();
  }
  speed->release();
  walk->release();
}

// A kept sequence whose last call-back stops it on its node and runs it
// there again, itself or inside a speed action, keeps its node after that
// step: the new run plays every lap. The run inside a speed action comes
// first: a run that lost its node is then skipped rather than stepped.
TEST_F(ActionPlayersTest, AnActionStoppedAndRunAgainInItsOwnStepKeepsItsNode) {
  using Again = std::function<CCAction*(CCSequence* loop)>;
  struct Case {
    const char* name;
    Again again;
    bool once;  // the call-back runs it again at its first lap only
    int laps;   // after 29 frames of 0.1 s
  };
  // The first lap takes three frames of 0.1 s (a run's first step counts no
  // time); each later one two, its first step taken in the frame that ran
  // it. Inside the speed action the walk runs once more, then ends.
  const Case cases[] = {
      {"inside a speed action, once", [](CCSequence* loop) { return CCSpeed::create(loop, 1); }, true, 2},
      {"itself", [](CCSequence* loop) { return loop; }, false, 14},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CCNode* walker = node();
    int laps = 0;
    CCSequence* loop = nullptr;
    loop = CCSequence::createWithTwoActions(CCMoveBy::create(0.2f, CCPoint(10, 0)), CallBackAction::create([&] {
                                              if (++laps > 1 && k.once) return;
                                              walker->stopAction(loop);
                                              walker->runAction(k.again(loop));
                                            }));
    loop->retain();
    walker->runAction(loop);
    frames(3);
    ASSERT_EQ(laps, 1);
    ASSERT_EQ(loop->getTarget(), walker) << "the new run let go of its node";
    frames(26);
    EXPECT_EQ(laps, k.laps);
    EXPECT_FLOAT_EQ(walker->getPositionX(), 10.0f * k.laps);
    walker->onExit();
    walker->stopAllActions();
    loop->release();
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
