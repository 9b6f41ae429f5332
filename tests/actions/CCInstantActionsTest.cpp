/*
 * Checks actions that take effect in a single step: visibility changes, placement and call-backs
 * to native or script functions. Where an action is run on a node, frame() drives the pass that
 * applies it; the toggle is started and stepped by hand. Script call-backs are observed through a
 * recording engine, whose log of calls yields the handler ids that were fired, duplicated or
 * released. Reference counts matter throughout, because a call-back holds its receiver or its
 * handler id for as long as it lives.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCPlace.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCShow.h"
#include "engine/actions/CCSpawn.h"
#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"

namespace gx {
namespace {

using test::frame;
using test::ProgressAction;
using test::RecordingScriptEngine;
using test::runningNode;

class CCInstantActionsTest : public test::EngineTest {};

// A native receiver of call-backs.
class Receiver : public CCObject {
 public:
  // Stores null so that both selectors share one list: the order of the calls stays visible and a
  // plain call differs from one with a node.
  void plain() { calls.push_back(nullptr); }
  void withNode(CCNode* node) { calls.push_back(node); }
  std::vector<CCNode*> calls;
};

TEST_F(CCInstantActionsTest, ShowTakesEffectInTheNextPassAndIsRemoved) {
  CCNode* node = runningNode();
  node->setVisible(false);
  node->runAction(CCShow::create());
  EXPECT_FALSE(node->isVisible());
  frame(0.1f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  // The reverse of a show is a hide, again applied only by the next pass.
  node->runAction(CCShow::create()->reverse());
  frame(0.1f);
  EXPECT_FALSE(node->isVisible());
}

TEST_F(CCInstantActionsTest, ToggleReadsTheVisibilityThroughItsAncestors) {
  CCNode* parent = CCNode::create();
  CCNode* child = CCNode::create();
  parent->addChild(child);
  parent->setVisible(false);
  CCToggleVisibility* toggle = CCToggleVisibility::create();
  toggle->startWithTarget(child);
  toggle->step(0);
  // While the parent was hidden the child read as hidden too, so the toggle wrote true to it.
  // Showing the parent now exposes what was written to the child itself.
  parent->setVisible(true);
  EXPECT_TRUE(child->isVisible()) << "it read false and wrote true";
  toggle->step(0);
  EXPECT_FALSE(child->isVisible());
}

TEST_F(CCInstantActionsTest, PlaceAndItsReverseCopy) {
  CCNode* node = runningNode();
  CCPlace* place = CCPlace::create(CCPoint(3, 4));
  place->setTag(8);
  // A placement has no opposite, so its reverse places at the same point, and the tag goes with
  // it.
  CCFiniteTimeAction* reverse = place->reverse();
  EXPECT_EQ(reverse->getTag(), 8);
  node->runAction(reverse);
  frame(0);
  EXPECT_FLOAT_EQ(node->getPositionX(), 3);
  EXPECT_FLOAT_EQ(node->getPositionY(), 4);
}

TEST_F(CCInstantActionsTest, NativeCallBacksReachTheirSelectorsAlsoInCopies) {
  auto* receiver = new Receiver();
  CCNode* node = runningNode();
  CCCallFunc* plain = CCCallFunc::create(receiver, static_cast<SEL_CallFunc>(&Receiver::plain));
  CCCallFuncN* withNode =
      CCCallFuncN::create(receiver, static_cast<SEL_CallFuncN>(&Receiver::withNode));
  // One reference comes from new, and each of the two call-backs holds one.
  EXPECT_EQ(receiver->retainCount(), 3u);
  // None of the four children takes time, so a single frame of 0 s fires them in list order. The
  // reverses are call-backs of their own with the same receiver and selector.
  node->runAction(
      CCSequence::create(plain, withNode, plain->reverse(), withNode->reverse(), nullptr));
  frame(0);
  EXPECT_EQ(receiver->calls, (std::vector<CCNode*>{nullptr, node, nullptr, node}));
  // Gives back the reference from new, and only after the list has been read.
  receiver->release();
}

TEST_F(CCInstantActionsTest, CallBackNTypeHashIsTheCallBackNameHash) {
  CCCallFuncN* a = CCCallFuncN::create(nullptr, nullptr);
  CCCallFuncN* b = CCCallFuncN::create(7);
  // The literal is the Itanium mangled form of gx::CCCallFunc, so the expectation holds only with
  // compilers that use that scheme.
  EXPECT_EQ(a->getClassTypeHash(), TypeInfo::typeNameHash("N2gx10CCCallFuncE"));
  EXPECT_EQ(a->getClassTypeHash(), static_cast<TypeInfo*>(b)->getClassTypeHash());
}

// Installs a recording script engine for each test. The helpers pick one kind of call from its log
// and return the handler ids in the order of the calls.
class ScriptCallBackTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine = RecordingScriptEngine::install();
  }
  std::vector<int> firedHandlers() const {
    std::vector<int> handlers;
    for (const auto& call : engine->callsOf("fireCallFuncEvent")) handlers.push_back(call.handler);
    return handlers;
  }
  std::vector<int> releasedHandlers() const {
    std::vector<int> handlers;
    for (const auto& call : engine->callsOf("releaseScriptHandler"))
      handlers.push_back(call.handler);
    return handlers;
  }

  RecordingScriptEngine* engine = nullptr;
};

TEST_F(ScriptCallBackTest, FiresOncePerRunWithItsTargetNode) {
  CCNode* node = runningNode();
  CCCallFuncN* callBack = CCCallFuncN::create(41);
  node->runAction(
      CCSequence::create(ProgressAction::create(1), callBack, ProgressAction::create(1), nullptr));
  // The first frame only starts the sequence; the other five add 2.5 s, past the call-back at 1 s
  // and the end at 2 s. A second firing would show in the count.
  for (int i = 0; i < 6; ++i) frame(0.5f);
  const auto calls = engine->callsOf("fireCallFuncEvent");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].object, callBack);
  EXPECT_EQ(calls[0].node, node);
  EXPECT_EQ(calls[0].handler, 41);

  CCCallFunc* plain = CCCallFunc::create(42);
  node->runAction(plain);
  frame(0);
  ASSERT_EQ(engine->callsOf("fireCallFuncEvent").size(), 2u);
  EXPECT_EQ(engine->callsOf("fireCallFuncEvent")[1].node, nullptr)
      << "a plain call-back sends no node";
}

TEST_F(ScriptCallBackTest, CopiesAndReversesCallTheSameFunctionUnderTheirOwnIds) {
  // Duplicated handlers get ids counting up from here: 500, 501, then 502 for the reverse below.
  engine->duplicateIds = 500;
  CCNode* node = runningNode();
  CCCallFuncN* callBack = CCCallFuncN::create(41);
  CCSequence* pattern = CCSequence::createWithTwoActions(CCRepeat::create(callBack, 2),
                                                         CCSpawn::create(callBack, nullptr));
  auto* copy = static_cast<CCAction*>(pattern->copy());
  node->runAction(copy);
  // The node keeps the running copy alive, so the reference that copy() gave the caller can go.
  copy->release();
  frame(0);
  frame(0.1f);
  // The copied repeat holds a copy of the call-back (id 500), fired twice;
  // the copied spawn holds another (501).
  EXPECT_EQ(firedHandlers(), (std::vector<int>{500, 500, 501}));
  // The duplicates are taken from the original's id, not from one another.
  for (const auto& call : engine->callsOf("duplicateScriptHandler")) EXPECT_EQ(call.handler, 41);

  // Reversing makes another copy, which takes the next id.
  node->runAction(callBack->reverse());
  frame(0);
  EXPECT_EQ(firedHandlers().back(), 502);
  EXPECT_EQ(engine->callsOf("fireCallFuncEvent").back().node, node);
}

TEST_F(ScriptCallBackTest, EveryHandlerIdIsReleasedExactlyOnce) {
  engine->duplicateIds = 900;
  CCCallFunc* callBack = CCCallFunc::create(41);
  callBack->retain();
  auto* copy = static_cast<CCCallFunc*>(callBack->copy());
  EXPECT_EQ(copy->getScriptHandler(), 900);
  copy->release();
  // The pool still holds the original, so it dies in drainPool(), after the copy. That fixes the
  // expected order: 900 first, then 41.
  callBack->release();
  drainPool();
  EXPECT_EQ(releasedHandlers(), (std::vector<int>{900, 41}));
}

}  // namespace
}  // namespace gx
