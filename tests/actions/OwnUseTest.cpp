// A node's calls with a kept action reach that node's own use of it: its
// stop stops the action itself where the node's list holds it, else the
// copy the node plays, never another node's; and a node plays a kept action
// at most once at a time.
#include <gtest/gtest.h>

#include <string>

#include "actions/TestActions.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

constexpr float kFrame = 1 / 60.0f;

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class OwnUseTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    manager = CCDirector::sharedDirector()->getActionManager();
    for (CCNode*& n : nodes) n = test::runningNode();
    kept = CCMoveBy::create(1, CCPoint(100, 0));
    kept->retain();
  }
  void TearDown() override {
    for (CCNode* n : nodes) {
      n->onExit();
      n->cleanup();
    }
    kept->release();
    EngineTest::TearDown();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) manager->update(kFrame);
  }

  CCActionManager* manager = nullptr;
  CCNode* nodes[3] = {};
  CCNode*& a = nodes[0];
  CCNode*& b = nodes[1];
  CCNode*& c = nodes[2];
  CCMoveBy* kept = nullptr;
};

// A 1 s move by 100 run on a, then on b (a copy): the node that stops it at
// frame 10 stands at 15 (its first step counts no time: 9 frames of 1/60 s
// of 100 per second), the other walks its 100.
TEST_F(OwnUseTest, ANodesStopStopsItsOwnUseOnly) {
  for (const bool stopOnB : {true, false}) {
    SCOPED_TRACE(stopOnB ? "b stops it" : "a stops it");
    for (CCNode* n : {a, b}) n->setPosition(CCPoint(0, 0));
    a->runAction(kept);
    b->runAction(kept);
    frames(10);
    (stopOnB ? b : a)->stopAction(kept);
    frames(60);
    EXPECT_FLOAT_EQ(a->getPositionX(), stopOnB ? 100 : 15);
    EXPECT_FLOAT_EQ(b->getPositionX(), stopOnB ? 15 : 100);
    EXPECT_EQ(a->numberOfRunningActions() + b->numberOfRunningActions(), 0u);
  }
}

// A node that plays neither the action nor a copy of it stops nothing; the
// manager's removeAction, which names no node, removes the action from the
// node it runs on.
TEST_F(OwnUseTest, AStopWhereTheNodePlaysNeitherStopsNothing) {
  a->runAction(kept);
  CCAction* copy = b->runAction(kept);
  ASSERT_NE(copy, kept);
  frames(10);
  c->stopAction(kept);
  c->stopAction(copy);
  EXPECT_EQ(a->numberOfRunningActions(), 1u);
  EXPECT_EQ(b->numberOfRunningActions(), 1u);
  manager->removeAction(kept);
  EXPECT_EQ(a->numberOfRunningActions(), 0u);
  EXPECT_EQ(b->numberOfRunningActions(), 1u);
  EXPECT_EQ(kept->getTarget(), nullptr);
  EXPECT_EQ(copy->getTarget(), b);
}

// The kept action, its copies and the copies of those copies are one action
// to a node: run on a node that plays one of them, each is refused with one
// line and the node keeps the one it plays, which runAction answers; a stop
// by any of them stops the one the node plays. A copy made by copy() is an
// action of its own.
TEST_F(OwnUseTest, ANodePlaysAKeptActionAtMostOnce) {
  kept->setTag(4);
  b->setTag(9);
  a->runAction(kept);
  CCAction* onB = b->runAction(kept);
  CCAction* onC = c->runAction(onB);  // a copy of the copy
  ASSERT_NE(onC, onB);
  ASSERT_NE(onC, kept);
  struct Case {
    const char* name;
    CCNode* node;
    CCAction* run;
    CCAction* plays;
  };
  const Case cases[] = {
      {"the kept action on the node of its copy", b, kept, onB},
      {"the copy on the node of the kept action", a, onB, kept},
      {"the kept action on the node of a copy of its copy", c, kept, onC},
      {"a copy on the node of another copy", c, onB, onC},
      {"the copy again on its own node", b, onB, onB},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(k.node->runAction(k.run), k.plays);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(count(out, "already runs on"), 1u) << out;
    EXPECT_EQ(k.node->numberOfRunningActions(), 1u);
  }
  testing::internal::CaptureStdout();
  b->runAction(kept);
  EXPECT_EQ(count(testing::internal::GetCapturedStdout(),
                  "GX: CCActionManager::addAction: CCMoveBy (tag 4) already runs on CCNode (tag 9): refused"),
            1u);

  auto* own = static_cast<CCAction*>(kept->copy());
  own->autorelease();
  EXPECT_EQ(b->runAction(own), own);
  EXPECT_EQ(b->numberOfRunningActions(), 2u);

  c->stopAction(kept);
  EXPECT_EQ(c->numberOfRunningActions(), 0u);
  b->stopAction(kept);
  EXPECT_EQ(b->numberOfRunningActions(), 1u) << "the copy of its own plays on";
  a->stopAction(onB);
  EXPECT_EQ(a->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace gx
