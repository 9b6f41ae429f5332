// An action lets go of its node when it leaves it, whichever way; a node
// that left the stage with cleanup goes with the actions that alone hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionEase.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"
#include "engine/actions/CCSpeed.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::RecordingAction;
using Log = std::vector<std::string>;

// A node that says when it dies.
class MortalNode : public CCNode {
 public:
  explicit MortalNode(bool* destroyed) : m_destroyed(destroyed) {}
  ~MortalNode() override { *m_destroyed = true; }

 private:
  bool* m_destroyed;
};

class ActionTargetsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    manager = CCDirector::sharedDirector()->getActionManager();
  }

  CCActionManager* manager = nullptr;
  Log log;
};

TEST_F(ActionTargetsTest, AnActionLetsGoOfItsNodeWhicheverWayItLeaves) {
  struct Way {
    const char* name;
    std::function<void(CCNode*, CCAction*)> leave;
    bool stopped;
  };
  const Way ways[] = {
      {"stopAction", [](CCNode* node, CCAction* a) { node->stopAction(a); }, false},
      {"stopActionByTag", [](CCNode* node, CCAction*) { node->stopActionByTag(7); }, false},
      {"stopAllActions", [](CCNode* node, CCAction*) { node->stopAllActions(); }, false},
      {"removeAllActions", [this](CCNode*, CCAction*) { manager->removeAllActions(); }, false},
      {"cleanup", [](CCNode* node, CCAction*) { node->cleanup(); }, false},
      {"run to its end", [this](CCNode*, CCAction*) { manager->update(0.1f); }, true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    log.clear();
    CCNode* node = CCNode::create();
    RecordingAction* kept = RecordingAction::create("kept", &log, 1);
    kept->retain();
    kept->setTag(7);
    manager->addAction(kept, node, false);
    ASSERT_EQ(kept->getTarget(), node);
    way.leave(node, kept);
    EXPECT_EQ(kept->getTarget(), nullptr);
    EXPECT_EQ(kept->getOriginalTarget(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "kept.stop"), way.stopped ? 1 : 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    kept->release();
  }
}

// The inner actions of a composite were started on the node too: they let go
// of it with the composite.
TEST_F(ActionTargetsTest, InnerActionsLetGoWithTheirComposite) {
  using Make = std::function<CCAction*(CCActionInterval* inner)>;
  CCNode* elsewhere = CCNode::create();
  const std::pair<const char*, Make> composites[] = {
      {"sequence", [](CCActionInterval* in) { return CCSequence::createWithTwoActions(in, CCDelayTime::create(1)); }},
      {"spawn", [](CCActionInterval* in) { return CCSpawn::createWithTwoActions(CCDelayTime::create(1), in); }},
      {"repeat", [](CCActionInterval* in) { return CCRepeat::create(in, 3); }},
      {"repeat forever", [](CCActionInterval* in) { return CCRepeatForever::create(in); }},
      {"speed", [](CCActionInterval* in) { return CCSpeed::create(in, 2); }},
      {"ease", [](CCActionInterval* in) { return CCEaseIn::create(in, 2); }},
      {"reverse time", [](CCActionInterval* in) { return CCReverseTime::create(in); }},
      {"targeted", [&](CCActionInterval* in) { return CCTargetedAction::create(elsewhere, in); }},
  };
  for (const auto& [name, make] : composites) {
    SCOPED_TRACE(name);
    CCNode* node = CCNode::create();
    CCActionInterval* inner = CCMoveBy::create(2, CCPoint(10, 0));
    inner->retain();
    CCAction* composite = make(inner);
    composite->retain();
    manager->addAction(composite, node, false);
    manager->update(0.1f);
    ASSERT_NE(inner->getTarget(), nullptr);
    node->stopAllActions();
    EXPECT_EQ(composite->getTarget(), nullptr);
    EXPECT_EQ(composite->getOriginalTarget(), nullptr);
    EXPECT_EQ(inner->getTarget(), nullptr);
    EXPECT_EQ(inner->getOriginalTarget(), nullptr);
    composite->release();
    inner->release();
  }
}

// One inner action given to several nodes' actions (three coins with one
// kept bob): the first coin's action plays it, the others play copies of
// their own. The first coin collected, the others bob on, every frame; once
// every coin went, the kept actions answer no node.
TEST_F(ActionTargetsTest, AnInnerActionGivenToSeveralNodesActionsPlaysOnEachAsACopy) {
  using Make = std::function<CCAction*(CCActionInterval* shared)>;
  struct Case {
    const char* name;
    bool bob;  // false: a plain rotation
    Make make;
  };
  const Case cases[] = {
      {"repeat forever of a sequence", true, [](CCActionInterval* s) { return CCRepeatForever::create(s); }},
      {"repeat of a sequence", true, [](CCActionInterval* s) { return CCRepeat::create(s, 50); }},
      {"repeat forever of a rotation", false, [](CCActionInterval* s) { return CCRepeatForever::create(s); }},
      {"ease of a sequence", true, [](CCActionInterval* s) { return CCEaseIn::create(s, 2); }},
      {"spawn of a sequence", true, [](CCActionInterval* s) { return CCSpawn::createWithTwoActions(s, CCDelayTime::create(1)); }},
  };
  CCNode* stage = CCNode::create();
  stage->onEnter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCActionInterval* up = CCMoveBy::create(0.5f, CCPoint(0, 10));
    CCActionInterval* down = CCMoveBy::create(0.5f, CCPoint(0, -10));
    CCActionInterval* shared = c.bob ? static_cast<CCActionInterval*>(CCSequence::createWithTwoActions(up, down))
                                     : CCRotateBy::create(1, 90);
    for (CCAction* kept : {static_cast<CCAction*>(shared), static_cast<CCAction*>(up),
                           static_cast<CCAction*>(down)}) {
      kept->retain();
    }
    std::vector<CCNode*> coins;
    for (int i = 0; i < 3; ++i) {
      coins.push_back(CCNode::create());
      stage->addChild(coins.back());
      coins.back()->runAction(c.make(shared));
    }
    auto pose = [](CCNode* coin) { return coin->getPositionY() + coin->getRotation(); };
    manager->update(0.1f);  // the shared action is early in its first pass

    CCNode* collected = shared->getTarget();
    ASSERT_EQ(collected, coins[0]);
    collected->removeFromParentAndCleanup(true);
    coins.erase(coins.begin());
    // Every frame from the next one moves both coins that are left.
    for (int frame = 0; frame < 4; ++frame) {
      SCOPED_TRACE(frame);
      const float before[] = {pose(coins[0]), pose(coins[1])};
      manager->update(0.1f);
      EXPECT_NE(pose(coins[0]), before[0]);
      EXPECT_NE(pose(coins[1]), before[1]);
    }
    EXPECT_EQ(shared->getTarget(), nullptr);

    for (CCNode* coin : coins) coin->removeFromParentAndCleanup(true);
    manager->update(0.1f);
    for (CCAction* kept : {static_cast<CCAction*>(shared), static_cast<CCAction*>(up),
                           static_cast<CCAction*>(down)}) {
      EXPECT_EQ(kept->getTarget(), nullptr);
      EXPECT_EQ(kept->getOriginalTarget(), nullptr);
      kept->release();
    }
  }
  stage->onExit();
}

// An action removed during its own step keeps its node to the step's end
// and lives until then; it is neither stepped nor stopped after it. One
// that its step runs again, on another node, keeps its new node.
TEST_F(ActionTargetsTest, AnActionRemovedDuringItsOwnStepKeepsItsNodeToTheStepsEnd) {
  CCNode* node = CCNode::create();
  CCNode* other = CCNode::create();
  node->retain();
  other->retain();
  for (bool runsAgain : {false, true}) {
    SCOPED_TRACE(runsAgain);
    bool destroyed = false;
    RecordingAction* kept = RecordingAction::create("kept", &log);
    kept->destroyed = &destroyed;
    manager->addAction(kept, node, false);
    drainPool();  // the list alone holds it
    CCNode* during = node;
    bool aliveDuring = false;
    kept->onStep = [&](float) {
      node->stopAllActions();
      during = kept->getTarget();
      aliveDuring = !destroyed;
      if (runsAgain) manager->addAction(kept, other, false);
      kept->onStep = nullptr;
    };
    manager->update(0.1f);
    EXPECT_EQ(during, node);
    EXPECT_TRUE(aliveDuring);
    EXPECT_EQ(destroyed, !runsAgain);
    if (destroyed) {
      EXPECT_EQ(log.back(), "kept.step") << "not stopped";
      continue;
    }
    EXPECT_EQ(kept->getTarget(), other);
    EXPECT_EQ(kept->getOriginalTarget(), other);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
    other->stopAllActions();
    EXPECT_TRUE(destroyed);
  }
  node->release();
  other->release();
}

// A node the game let go of, with actions given to it (a button's press zoom
// after its own handler closed it, a node made ahead and dropped), goes with
// those actions. A node the game keeps to add again keeps its actions and
// runs them once added.
TEST_F(ActionTargetsTest, ANodeGoesWithItsActionsOnceTheGameLetsItGo) {
  struct Case {
    const char* name;
    bool wasOnStage;
    bool gameKeepsIt;
    bool lives;
  };
  const Case cases[] = {
      {"left with cleanup, let go", true, false, false},
      {"left with cleanup, kept to add again", true, true, true},
      {"made ahead, never added, let go", false, false, false},
      {"made ahead, kept to add later", false, true, true},
  };
  CCNode* stage = CCNode::create();
  stage->retain();
  stage->onEnter();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool destroyed = false;
    auto* node = new MortalNode(&destroyed);  // the game's reference
    if (c.wasOnStage) {
      stage->addChild(node);
      stage->removeChild(node, true);
    }
    CCActionInterval* action = CCDelayTime::create(1);
    node->runAction(action);
    drainPool();
    if (!c.gameKeepsIt) node->release();
    manager->update(0.25f);
    manager->update(0.25f);
    EXPECT_EQ(destroyed, !c.lives);
    if (destroyed) continue;
    EXPECT_FLOAT_EQ(action->getElapsed(), 0);  // paused off the stage
    stage->addChild(node);
    if (c.gameKeepsIt) node->release();
    manager->update(0.25f);
    manager->update(0.25f);
    EXPECT_FLOAT_EQ(action->getElapsed(), 0.25f);  // the first step after the add starts its clock
    stage->removeChild(node, true);
    EXPECT_FALSE(destroyed) << "taken off, it lives to the end of the frame";
    drainPool();
    EXPECT_TRUE(destroyed);
  }
  stage->onExit();
  stage->release();
}

}  // namespace
}  // namespace gx
