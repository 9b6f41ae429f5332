/*
 * These tests build small node trees, drive them by hand through adding, removing, visiting and
 * scheduler steps, and compare the outcome with an expected log, order or reference count. Nodes
 * that log write into the fixture's shared vector, so a test clears it when earlier steps should
 * not count. Nothing moves by itself: timers, actions and script updates advance only when a test
 * calls update on the scheduler. Reference counts matter throughout: objects from create also
 * carry the autorelease pool's hold until the pool is drained, while objects made with new stay
 * the test's to release.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/NamedNode.h"
#include "core/SchedulerProbe.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCString.h"
#include "engine/rendering/CCGLProgram.h"
#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"

namespace gx {
namespace {

using test::NamedNode;
using test::RecordingScriptEngine;
using Log = std::vector<std::string>;

class CCNodeTest : public test::EngineTest {
 protected:
  // Returns the names in the current order of the child array and sorts nothing, so a test can see
  // whether a sort has taken place. A node without a child array gives an empty list. Every child
  // must be a NamedNode, as the cast is not checked.
  std::vector<std::string> childNames(CCNode* node) {
    std::vector<std::string> names;
    CCArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      names.push_back(static_cast<NamedNode*>(children->objectAtIndex(i))->name());
    }
    return names;
  }
  Log log;
};

// Added as a, b, c, d, e with z 0, 0, -1, 2, -3, the children sort to e, c, a, b, d. The parent
// draws itself between the last negative child and the first child at zero, and the equals a and b
// keep their order of adding.
TEST_F(CCNodeTest, VisitDrawsNegativeZChildrenThenItselfThenTheRest) {
  NamedNode* parent = NamedNode::create("p", &log);
  parent->addChild(NamedNode::create("a", &log), 0);
  parent->addChild(NamedNode::create("b", &log), 0);
  parent->addChild(NamedNode::create("c", &log), -1);
  parent->addChild(NamedNode::create("d", &log), 2);
  parent->addChild(NamedNode::create("e", &log), -3);
  parent->visit();
  EXPECT_EQ(log, (Log{"e.draw", "c.draw", "p.draw", "a.draw", "b.draw", "d.draw"}));
}

TEST_F(CCNodeTest, ReorderedChildGoesBehindItsEqualsAtTheNextSort) {
  NamedNode* parent = NamedNode::create("p", &log);
  NamedNode* a = NamedNode::create("a", &log);
  parent->addChild(a, 0);
  parent->addChild(NamedNode::create("b", &log), 0);
  parent->addChild(NamedNode::create("c", &log), 1);
  parent->visit();
  log.clear();
  // The z stays 0, yet the child counts as newly arrived among its equals, so it ends up behind b.
  // The array itself is left alone until the next visit or sort, which is why the names still read
  // a, b, c here.
  parent->reorderChild(a, 0);
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"a", "b", "c"}));  // not yet
  parent->visit();
  EXPECT_EQ(log, (Log{"p.draw", "b.draw", "a.draw", "c.draw"}));
  // Setting the z on an attached child has to tell the parent that its order is out of date.
  // Otherwise the sort that follows would leave the array at b, a, c.
  a->setZOrder(5);  // through the parent
  parent->sortAllChildren();
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "c", "a"}));
}

// The check for an existing parent comes before the one for ancestors: leaf added to itself is
// reported as already parented, and only the unparented nodes, other and root, get as far as the
// ancestor message.
TEST_F(CCNodeTest, AddChildRefusesNullParentedSelfAndAncestors) {
  NamedNode* root = NamedNode::create("root");
  NamedNode* mid = NamedNode::create("mid");
  NamedNode* leaf = NamedNode::create("leaf");
  NamedNode* other = NamedNode::create("other");
  root->addChild(mid);
  mid->addChild(leaf);
  struct Case {
    const char* name;
    CCNode* parent;
    CCNode* child;
    const char* logged;
  };
  const Case cases[] = {
      {"null child", root, nullptr, "the child is null"},
      {"child of another parent", other, leaf, "already has a parent"},
      {"itself", leaf, leaf, "already has a parent"},
      {"unparented self", other, other, "is this node or one of its ancestors"},
      {"its root", leaf, root, "is this node or one of its ancestors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned int before = c.parent->getChildrenCount();
    testing::internal::CaptureStdout();
    c.parent->addChild(c.child, 0, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(c.logged), std::string::npos) << out;
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the output begins with the log prefix.
    EXPECT_EQ(out.rfind("GX: ", 0), 0u);
    EXPECT_EQ(c.parent->getChildrenCount(), before);
  }
  EXPECT_EQ(leaf->getParent(), mid);
  EXPECT_EQ(root->getParent(), nullptr);
  EXPECT_EQ(other->getParent(), nullptr);
  // Had root been attached below leaf, the tree would contain a cycle and this visit would never
  // return.
  root->visit();  // the tree is unchanged and finite
}

// The three-argument form overrides the child's z and tag, while the short form takes those the
// child already has: b arrives with 4 and 9, set beforehand. Arrival numbers rise by one for each
// child added, which lets a sort settle equal z values.
TEST_F(CCNodeTest, AddChildTakesZTagAndAnIncreasingOrderOfArrival) {
  NamedNode* parent = NamedNode::create("p");
  NamedNode* a = NamedNode::create("a");
  NamedNode* b = NamedNode::create("b");
  b->setTag(9);
  b->assignZOrder(4);
  parent->addChild(a, -2, 7);
  parent->addChild(b);
  EXPECT_EQ(a->getZOrder(), -2);
  EXPECT_EQ(a->getTag(), 7);
  EXPECT_EQ(b->getZOrder(), 4);
  EXPECT_EQ(b->getTag(), 9);
  EXPECT_EQ(b->getOrderOfArrival(), a->getOrderOfArrival() + 1);
  EXPECT_EQ(parent->getChildByTag(9), b);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(a->retainCount(), 2u);  // the pool's and the parent's
}

// A node whose tag was never set carries the invalid tag, so searching for that value is an
// ordinary search. It passes over the tagged child and returns the first match, u, and not u2.
TEST_F(CCNodeTest, ChildWithoutATagIsFoundByTheInvalidTag) {
  NamedNode* parent = NamedNode::create("p");
  NamedNode* tagged = NamedNode::create("t");
  tagged->setTag(3);
  NamedNode* untagged = NamedNode::create("u");
  parent->addChild(tagged);
  parent->addChild(untagged);
  parent->addChild(NamedNode::create("u2"));
  EXPECT_EQ(parent->getChildByTag(kCCNodeTagInvalid), untagged);
}

// A visit of the child alone draws it even though its parent is hidden, because visit tests only
// the node's own flag. Visiting the hidden parent adds nothing to the log, since it stops before
// its children.
TEST_F(CCNodeTest, VisibilityAsksTheAncestorsButVisitOnlyTheOwnFlag) {
  NamedNode* parent = NamedNode::create("p", &log);
  NamedNode* child = NamedNode::create("c", &log);
  parent->addChild(child);
  parent->setVisible(false);
  EXPECT_FALSE(child->isVisible());
  child->visit();
  EXPECT_EQ(log, (Log{"c.draw"}));
  parent->visit();
  EXPECT_EQ(log, (Log{"c.draw"}));
  parent->setVisible(true);
  EXPECT_TRUE(child->isVisible());
}

// A node that counts the visibility questions it answers.
class CountingNode : public CCNode {
 public:
  // Counts before handing over to the base class, whose walk up the tree comes back through this
  // override in each ancestor.
  bool isVisible() override {
    ++asked;
    return CCNode::isVisible();
  }
  long asked = 0;
};

// Each node asks only its parent, so a question costs one answer per level:
// a tap on a deep screen asks it for every item.
TEST_F(CCNodeTest, VisibilityCostsOneAnswerPerAncestor) {
  // With 24 nodes in a single line, one question to the deepest must produce 24 answers in total.
  // If a node asked its parent twice, the number would double at every level, so the sum shows a
  // repeated question at once.
  constexpr int kDepth = 24;
  std::vector<CountingNode*> chain;
  for (int level = 0; level < kDepth; ++level) {
    chain.push_back(new CountingNode());
    if (level > 0) chain[level - 1]->addChild(chain[level]);
  }
  EXPECT_TRUE(chain.back()->isVisible());
  long asked = 0;
  for (CountingNode* node : chain) asked += node->asked;
  EXPECT_EQ(asked, kDepth);
  // Hiding the fourth node hides everything below it, but the node just above stays visible: the
  // flag works downwards only.
  chain[3]->setVisible(false);
  EXPECT_FALSE(chain.back()->isVisible());
  EXPECT_TRUE(chain[2]->isVisible());
  // Going from the deepest node up, each release drops the test's own reference and leaves the
  // parent's. The last one destroys the top node, and the rest of the chain goes with it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->release();
}

// Removal without cleanup pauses the node's action and update but keeps them registered, and
// adding the node to a running parent resumes them where they stood. The elapsed time therefore
// goes 1, still 1 while detached, then 2, and the update count 2, 2, 3.
TEST_F(CCNodeTest, RemoveChildWithoutCleanupKeepsActionsAndTimersPaused) {
  NamedNode* scene = NamedNode::create("scene");
  scene->onEnter();
  NamedNode* child = NamedNode::create("c");
  scene->addChild(child);
  CCActionInterval* action = CCActionInterval::create(10);
  child->runAction(action);
  child->scheduleUpdate();
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  // The first step only starts the action, so after steps of 0 and 1 its elapsed time is 1, while
  // the node's update has been called for both.
  scheduler->update(0);
  scheduler->update(1);
  EXPECT_FLOAT_EQ(action->getElapsed(), 1);
  EXPECT_EQ(child->updates, 2);

  child->retain();
  scene->removeChild(child, false);
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->numberOfRunningActions(), 1u);
  scheduler->update(1);
  EXPECT_FLOAT_EQ(action->getElapsed(), 1);  // paused
  EXPECT_EQ(child->updates, 2);

  scene->addChild(child);
  child->release();
  scheduler->update(1);
  EXPECT_FLOAT_EQ(action->getElapsed(), 2);
  EXPECT_EQ(child->updates, 3);

  scene->removeChild(child);  // with cleanup
  EXPECT_EQ(action->getTarget(), nullptr);  // it let go of the node
  scene->onExit();
}

// Covers a parent that has had no child yet, a parent with another child, a null pointer and a tag
// nobody carries. Each call must return without touching the one real child.
TEST_F(CCNodeTest, RemovingAChildThatIsNotOneChangesNothing) {
  NamedNode* parent = NamedNode::create("p");
  NamedNode* stranger = NamedNode::create("s");
  parent->removeChild(stranger);
  parent->addChild(NamedNode::create("a"));
  parent->removeChild(stranger);
  parent->removeChild(nullptr);
  parent->removeChildByTag(42);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// A child that outlives its parent must not keep a pointer to it, since getParent would then hand
// out a destroyed node.
TEST_F(CCNodeTest, DestroyedParentClearsTheParentLinkOfSurvivingChildren) {
  auto* parent = new CCNode();
  NamedNode* child = NamedNode::create("c");
  child->retain();
  parent->addChild(child);
  // Drops the pool's hold, leaving exactly two references: the test's and the parent's. Releasing
  // the parent must then bring the count to 1.
  drainPool();
  EXPECT_EQ(child->retainCount(), 2u);
  parent->release();
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->retainCount(), 1u);
  child->release();
}

// The anchor in points is the fraction times the size: 0.5 of 100 by 50 gives 50 and 25. Shrinking
// the size to 10 by 10 moves it to 5, so the transform, with the node at the origin, is shifted by
// -5.
TEST_F(CCNodeTest, AnchorPointAndContentSizeMarkTheTransformDirtyOnlyWhenChanged) {
  NamedNode* node = NamedNode::create("n");
  node->setContentSize(CCSize(100, 50));
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().x, 50);
  EXPECT_FLOAT_EQ(node->getAnchorPointInPoints().y, 25);
  const CCAffineTransform before = node->nodeToParentTransform();
  // Equal values are ignored: a transform patched by hand would survive.
  node->setAnchorPoint(CCPoint(0.5f, 0.5f));
  node->setContentSize(CCSize(100, 50));
  EXPECT_TRUE(CCAffineTransformEqualToTransform(node->nodeToParentTransform(), before));
  node->setContentSize(CCSize(10, 10));
  EXPECT_FLOAT_EQ(node->nodeToParentTransform().tx, -5);
}

// Replacing the program must give back the hold on the first one, which leaves it with the pool's
// reference alone. The second counts the pool and the node, and the user object counts the test
// and the node, until the node's end takes one from each.
TEST_F(CCNodeTest, NodeHoldsItsShaderProgramAndUserObject) {
  auto* node = new CCNode();
  CCGLProgram* first = CCGLProgram::create();
  CCGLProgram* second = CCGLProgram::create();
  CCObject* user = new CCObject();
  node->setShaderProgram(first);
  node->setShaderProgram(second);
  node->setUserObject(user);
  EXPECT_EQ(node->getShaderProgram(), second);
  EXPECT_EQ(first->retainCount(), 1u);
  EXPECT_EQ(second->retainCount(), 2u);
  EXPECT_EQ(user->retainCount(), 2u);
  node->release();
  EXPECT_EQ(second->retainCount(), 1u);
  EXPECT_EQ(user->retainCount(), 1u);
  user->release();
}

TEST_F(CCNodeTest, DescriptionNamesTheTag) {
  NamedNode* node = NamedNode::create("n");
  node->setTag(12);
  EXPECT_STREQ(node->description()->getCString(), "<CCNode | Tag = 12>");
}

TEST_F(CCNodeTest, NodeTakesTheDirectorsSchedulerAndActionManager) {
  CCDirector* director = CCDirector::sharedDirector();
  NamedNode* node = NamedNode::create("n");
  EXPECT_EQ(node->getScheduler(), director->getScheduler());
  EXPECT_EQ(node->getActionManager(), director->getActionManager());
}

// The node must withdraw its update from the old scheduler before it switches, because afterwards
// it no longer knows where it was registered. The new scheduler counts two references, the test's
// and the node's.
TEST_F(CCNodeTest, SettingAnotherSchedulerUnschedulesFromTheOldOne) {
  CCScheduler* old = CCDirector::sharedDirector()->getScheduler();
  auto* other = new CCScheduler();
  NamedNode* node = NamedNode::create("n");
  node->scheduleUpdate();
  EXPECT_TRUE(old->isTargetScheduled(node));
  node->setScheduler(other);
  EXPECT_FALSE(old->isTargetScheduled(node));
  EXPECT_EQ(node->getScheduler(), other);
  EXPECT_EQ(other->retainCount(), 2u);
  // An entry left behind in the old scheduler would still call the node here.
  old->update(0.1f);
  other->release();
}

// Running actions are dropped by the change and not carried over: after one further runAction the
// new manager counts 1, not 2.
TEST_F(CCNodeTest, SettingAnotherActionManagerRemovesTheActionsFromTheOldOne) {
  CCActionManager* old = CCDirector::sharedDirector()->getActionManager();
  auto* other = new CCActionManager();
  NamedNode* node = NamedNode::create("n");
  node->runAction(CCActionInterval::create(1));

  node->setActionManager(other);
  EXPECT_EQ(old->numberOfRunningActionsInTarget(node), 0u);
  EXPECT_EQ(node->getActionManager(), other);
  EXPECT_EQ(other->retainCount(), 2u);
  node->setActionManager(other);  // the current one: nothing
  EXPECT_EQ(other->retainCount(), 2u);

  node->runAction(CCActionInterval::create(1));
  EXPECT_EQ(other->numberOfRunningActionsInTarget(node), 1u);
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
  EXPECT_EQ(old->numberOfRunningActionsInTarget(node), 0u);
  node->stopAllActions();
  other->release();
}

// A node with a callback of its own for the scheduler.
class TickingNode : public CCNode {
 public:
  // Keeps the time passed in, so the length of the list gives the number of calls and the values
  // show the interval.
  void tick(float dt) { times.push_back(dt); }
  // The cast turns a pointer to this class's method into the general callback type the scheduler
  // takes. Such a selector may be called only on a TickingNode.
  static SEL_SCHEDULE tickSelector() { return static_cast<SEL_SCHEDULE>(&TickingNode::tick); }
  std::vector<float> times;
};

// Three steps while the node is not running fire nothing. After onEnter, six steps of 0.25 give
// five calls, since the first starts the clock, and unscheduling holds the count at five.
TEST_F(CCNodeTest, ScheduledCallbacksWaitForTheNodeToRunAndThenRepeatForever) {
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  auto* node = new TickingNode();
  node->schedule(TickingNode::tickSelector(), 0.25f);
  for (int i = 0; i < 3; ++i) scheduler->update(0.25f);
  EXPECT_TRUE(node->times.empty());  // paused: the node is not running
  node->onEnter();
  for (int i = 0; i < 6; ++i) scheduler->update(0.25f);
  // The first step only starts the clock; every later one fires.
  EXPECT_EQ(node->times, std::vector<float>(5, 0.25f));
  node->unschedule(nullptr);  // ignored
  node->unschedule(TickingNode::tickSelector());
  scheduler->update(0.25f);
  EXPECT_EQ(node->times.size(), 5u);
  node->onExit();
  drainPool();  // the scheduler's hold, given back, lasted to the frame's end
  EXPECT_EQ(node->retainCount(), 1u);
  node->release();
}

// Logs the position and visibility notifications it receives.
class NotifiedNode : public CCNode {
 public:
  // Position notifications have to be asked for, and the constructor does so before the node has a
  // parent. Adding it to a tree later must therefore make the nodes above it pass their changes
  // down.
  NotifiedNode(std::string name, Log* log) : m_name(std::move(name)), m_log(log) { listenToPositionChanges(); }
  // Coordinates are cut to whole numbers for the log, so tests should use whole positions if they
  // want to tell them apart.
  void onPositionChanged(const CCPoint& p) override {
    m_log->push_back(m_name + " at " + std::to_string(static_cast<int>(p.x)) + "," +
                     std::to_string(static_cast<int>(p.y)));
    CCNode::onPositionChanged(p);
  }
  void onVisibleChanged(bool visible) override {
    m_log->push_back(m_name + (visible ? " shown" : " hidden"));
    CCNode::onVisibleChanged(visible);
  }

 private:
  std::string m_name;
  Log* m_log;
};

TEST_F(CCNodeTest, PositionAndVisibilityChangesReachEveryDescendant) {
  // The root lives on the stack and must not be released. Its children are taken off before it
  // goes out of scope, and then the test gives up its own reference to each node.
  NotifiedNode root("root", &log);
  auto* a = new NotifiedNode("a", &log);
  auto* a1 = new NotifiedNode("a1", &log);
  auto* b = new NotifiedNode("b", &log);
  root.addChild(a);
  a->addChild(a1);
  root.addChild(b);
  root.setPosition(3, 4);
  root.setVisible(false);
  EXPECT_EQ(log, (Log{"root at 3,4", "a at 3,4", "a1 at 3,4", "b at 3,4", "root hidden",
                      "a hidden", "a1 hidden", "b hidden"}));
  // Only the notifications travel: the descendants keep their own values.
  EXPECT_TRUE(a->getPosition().equals(CCPointZero));
  EXPECT_FALSE(a1->isVisible());
  root.setVisible(true);
  EXPECT_TRUE(a1->isVisible());
  root.removeAllChildren();
  for (CCNode* n : {static_cast<CCNode*>(a), static_cast<CCNode*>(a1), static_cast<CCNode*>(b)}) {
    n->release();
  }
}

// Only moves of nodes above the listener at that moment may reach it. It hears left at 1,2, then
// nothing while detached, then root at 9,10 and right at 11,12 from its new place. The later move
// of left, and that of root after right is emptied, stay silent, which leaves three lines.
TEST_F(CCNodeTest, PositionChangesFollowAListenerWhereverItMoves) {
  // Plain nodes in between: the listener two levels down still hears, and
  // stops hearing from the old branch once moved to another.
  CCNode root;
  auto* left = new CCNode();
  auto* right = new CCNode();
  auto* middle = new CCNode();
  auto* listener = new NotifiedNode("l", &log);
  root.addChild(left);
  root.addChild(right);
  left->addChild(middle);
  middle->addChild(listener);
  left->setPosition(1, 2);
  listener->retain();
  listener->removeFromParent();
  left->setPosition(5, 6);
  root.setPosition(7, 8);
  right->addChild(listener);
  root.setPosition(9, 10);
  right->setPosition(11, 12);
  left->setPosition(13, 14);
  right->removeAllChildren();
  root.setPosition(15, 16);
  EXPECT_EQ(log, (Log{"l at 1,2", "l at 9,10", "l at 11,12"}));
  // Two releases match the reference from new and the extra retain.
  listener->release();
  listener->release();
  root.removeAllChildren();
  for (CCNode* n : {left, right, middle}) n->release();
}

// Setting handler 32 while 31 is in place releases 31 at once, so a node holds one update handler
// at a time. The three calls are the enter event, the release of 31 and the firing of 32 with the
// step's time.
TEST_F(CCNodeTest, UpdateScriptHandlerFiresEveryFrameAndIsReleasedWhenReplaced) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  NamedNode* node = NamedNode::create("n");
  node->onEnter();
  node->scheduleUpdateWithPriorityLua(31, 0);
  node->scheduleUpdateWithPriorityLua(32, 0);
  CCDirector::sharedDirector()->getScheduler()->update(0.5f);
  ASSERT_EQ(engine->calls.size(), 3u);
  EXPECT_EQ(engine->calls[0].operation, "fireNodeEvent");
  EXPECT_EQ(engine->calls[1].operation, "releaseScriptHandler");
  EXPECT_EQ(engine->calls[1].handler, 31);
  EXPECT_EQ(engine->calls[2].operation, "fireScheduleEvent");
  EXPECT_EQ(engine->calls[2].handler, 32);
  EXPECT_FLOAT_EQ(engine->calls[2].elapsed, 0.5f);
  node->unscheduleUpdate();
  EXPECT_EQ(engine->calls.back().operation, "releaseScriptHandler");
  EXPECT_EQ(engine->calls.back().handler, 32);
  // Zero stands for having no handler, so unscheduling clears the number as well as releasing it.
  EXPECT_EQ(node->getUpdateScriptHandler(), 0);
  node->onExit();
}

// A node class with an update of its own: it notes how many handler calls
// came before it, and may unschedule itself.
class SelfUpdatingNode : public CCNode {
 public:
  explicit SelfUpdatingNode(RecordingScriptEngine* engine) : m_engine(engine) {}
  // Noting how many handler calls came earlier makes the order within a step visible: a handler
  // firing before the class's own update would raise the first number from 0 to 1.
  void update(float) override {
    firedBefore.push_back(m_engine->callsOf("fireScheduleEvent").size());
    if (stopNow) unscheduleUpdate();
  }
  std::vector<size_t> firedBefore;
  bool stopNow = false;

 private:
  RecordingScriptEngine* m_engine;
};

// The numbers 0 and 1 show that each step runs the class's update first and then the handler,
// once. In the third step the update unschedules itself, so the handler is released and the count
// of firings stays at 2.
TEST_F(CCNodeTest, UpdateScriptHandlerFiresOnceAfterTheClassUpdate) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  auto* node = new SelfUpdatingNode(engine);
  node->onEnter();
  node->scheduleUpdateWithPriorityLua(9, 0);
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->update(0.25f);
  scheduler->update(0.25f);
  EXPECT_EQ(node->firedBefore, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(engine->callsOf("fireScheduleEvent").size(), 2u);

  // An update that unschedules the node releases the handler before it
  // would fire; the scheduler's reference, here the last, keeps the node
  // until the step ends.
  node->stopNow = true;
  node->release();
  scheduler->update(0.25f);
  EXPECT_EQ(engine->callsOf("fireScheduleEvent").size(), 2u);
  ASSERT_EQ(engine->callsOf("releaseScriptHandler").size(), 1u);
  EXPECT_EQ(engine->callsOf("releaseScriptHandler")[0].handler, 9);
}

// All three handlers must be released by the time the node is gone: 5, whose place 6 took, then 6
// itself, and last the update handler 7.
TEST_F(CCNodeTest, DestroyedNodeReleasesItsScriptHandlers) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  auto* node = new CCNode();
  node->registerScriptHandler(5);
  node->registerScriptHandler(6);
  node->scheduleUpdateWithPriorityLua(7, 0);
  // This goes straight to the scheduler and past the node, which therefore still owns the handler
  // and must release it when destroyed.
  node->getScheduler()->unscheduleUpdateForTarget(node);  // keeps handler 7
  node->release();
  std::vector<int> released;
  for (const test::ScriptCall& call : engine->callsOf("releaseScriptHandler")) {
    released.push_back(call.handler);
  }
  EXPECT_EQ(released, (std::vector<int>{5, 6, 7}));
}

TEST_F(CCNodeTest, AScheduledNodeLetGoOfGoesWithItsUpdate) {
  RecordingScriptEngine* engine = RecordingScriptEngine::install();
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  // Zero selects the plain update and 8 the one with a script handler, so both kinds of
  // registration go through the same steps.
  for (int handler : {0, 8}) {
    auto* node = new CCNode();
    if (handler) {
      node->scheduleUpdateWithPriorityLua(handler, 0);
    } else {
      node->scheduleUpdate();
    }
    // Adds a timer with an interval beside the per-frame update. The node's end has to clear both.
    node->schedule(static_cast<SEL_SCHEDULE>(&CCNode::update), 1);
    node->release();  // the scheduler holds no reference
    EXPECT_FALSE(scheduler->isTargetScheduled(node));
    // A registration that survived the node would be called on a destroyed object in this step.
    scheduler->update(1);
  }
  // Only the second pass has a handler, so a single release is expected over both.
  ASSERT_EQ(engine->callsOf("releaseScriptHandler").size(), 1u);
  EXPECT_EQ(engine->callsOf("releaseScriptHandler")[0].handler, 8);
}

// Children drawn in z order, then in order of arrival: a stable order
// whatever the number of children, the shuffle and the reorders.
TEST_F(CCNodeTest, ManyShuffledChildrenSortByZThenArrival) {
  constexpr int kChildren = 3000;
  NamedNode* parent = NamedNode::create("p", &log);
  std::vector<std::pair<int, int>> expected;  // z, index of arrival
  // The fixed seed gives the same sequence in each run, and unsigned arithmetic wraps by
  // definition. The remainder of 50 less 25 yields z from -25 to 24, so 3000 children share 50
  // values and the order among equals is truly tested.
  unsigned int seed = 7;
  for (int i = 0; i < kChildren; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int z = static_cast<int>((seed >> 16) % 50) - 25;
    parent->addChild(NamedNode::create(std::to_string(i), &log), z);
    expected.emplace_back(z, i);
  }
  parent->sortAllChildren();
  // Every tenth child moves to the end of its equals.
  CCArray* children = parent->getChildren();
  // The children are collected by their places after the first sort, 0, 10, 20 and so on, before
  // any of them is reordered.
  std::vector<CCNode*> moved;
  for (int i = 0; i < kChildren; i += 10) {
    moved.push_back(static_cast<CCNode*>(children->objectAtIndex(static_cast<unsigned int>(i))));
  }
  for (CCNode* child : moved) parent->reorderChild(child, child->getZOrder());
  parent->sortAllChildren();
  // The pairs start in order of arrival, so a stable sort by z alone gives the required drawing
  // order. From here on, an index into this list equals a child's place after the first sort,
  // which is what the tests for multiples of ten rely on.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> order;
  std::vector<std::string> movedNames;
  for (size_t i = 0; i < expected.size(); ++i) {
    order.push_back(std::to_string(expected[i].second));
  }
  for (size_t i = 0; i < expected.size(); i += 10) movedNames.push_back(order[i]);
  // Moved children leave their places and follow their equals, in the order they moved.
  std::vector<std::string> want;
  // Builds the expected order one z at a time: first the children that stayed, then those that
  // moved. If places 0 to 29 shared the lowest z, 1 to 9, 11 to 19 and 21 to 29 would come first,
  // followed by 0, 10 and 20.
  for (int z = -25; z < 25; ++z) {
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i].first == z && i % 10 != 0) want.push_back(order[i]);
    }
    for (size_t i = 0; i < expected.size(); i += 10) {
      if (expected[i].first == z) want.push_back(order[i]);
    }
  }
  EXPECT_EQ(childNames(parent), want);
  // Once the sort has placed a child its arrival number is back to 0, and its place in the array
  // carries the order from then on.
  for (unsigned int i = 0; i < children->count(); ++i) {
    EXPECT_EQ(static_cast<CCNode*>(children->objectAtIndex(i))->getOrderOfArrival(), 0u) << "placed by the sort";
  }
}

// Visiting a child before its parent sorts it in (a node baked into a render
// texture as soon as it is added) leaves its place to its order of arrival.
TEST_F(CCNodeTest, AChildVisitedBeforeItsParentSortsKeepsItsPlace) {
  NamedNode* parent = NamedNode::create("p", &log);
  parent->addChild(NamedNode::create("old", &log), 0);
  parent->visit();
  parent->addChild(NamedNode::create("backdrop", &log), 0);
  NamedNode* icon = NamedNode::create("icon", &log);
  parent->addChild(icon, 0);
  // The icon is visited while backdrop and icon both still wait to be sorted. If this visit
  // cleared the icon's arrival number, it would count as already placed and come out in front of
  // backdrop.
  icon->visit();
  log.clear();
  parent->visit();
  EXPECT_EQ(log, (Log{"p.draw", "old.draw", "backdrop.draw", "icon.draw"}));
}

// Children taken off from the last: each removal finds its child at once,
// and the rest keep their order.
TEST_F(CCNodeTest, RemovingChildrenFromTheLastKeepsTheOthersInOrder) {
  NamedNode* parent = NamedNode::create("p", &log);
  std::vector<NamedNode*> children;
  for (int i = 0; i < 6; ++i) {
    children.push_back(NamedNode::create(std::to_string(i), &log));
    // The z alternates between 0 and 1, so the sorted order is 0, 2, 4, 1, 3, 5. Taking off 5
    // removes the last place and taking off 2 one near the front, which leaves 0, 4, 1, 3.
    parent->addChild(children.back(), i % 2);
  }
  parent->sortAllChildren();
  parent->removeChild(children[5], true);
  parent->removeChild(children[2], true);
  // The second removal of the same child must find nothing and must not take a neighbour instead.
  parent->removeChild(children[2], true);
  EXPECT_EQ(childNames(parent), (std::vector<std::string>{"0", "4", "1", "3"}));
}

// Children taken off in any order (a queue from its front, a list from its
// end, alternately from both, from the middle out): after each removal the
// rest keep their drawing order, and a child taken off twice goes once.
TEST_F(CCNodeTest, RemovingChildrenInAnyOrderKeepsTheOthersInOrder) {
  // The numbers are the order of creation, not places in the array. With z cycling through -1, 0,
  // 1 the sorted order is 0, 3, 6, 1, 4, 7, 2, 5, 8, so even the oldest-first run takes its first
  // three children from places 0, 2 and 4.
  const std::vector<std::pair<const char*, std::vector<int>>> orders = {
      {"oldest first", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"newest first", {8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"both ends", {0, 8, 1, 7, 2, 6, 3, 5, 4}},
      {"middle out", {4, 3, 5, 2, 6, 1, 7, 0, 8}},
  };
  for (const auto& [name, order] : orders) {
    NamedNode* parent = NamedNode::create("p", &log);
    std::vector<NamedNode*> children;
    for (int i = 0; i < 9; ++i) {
      children.push_back(NamedNode::create(std::to_string(i), &log));
      parent->addChild(children.back(), i % 3 - 1);
    }
    parent->sortAllChildren();
    // The reference order is read once after the sort and then shrinks along with the parent, so
    // any later shuffling of the remaining children shows up as a difference.
    std::vector<std::string> expected = childNames(parent);
    for (int index : order) {
      parent->removeChild(children[static_cast<size_t>(index)], true);
      parent->removeChild(children[static_cast<size_t>(index)], true);
      // One name is erased for two removals, so a second removal that took off another child would
      // fail the comparison. Each order lists an index only once, so the search finds its name.
      expected.erase(std::find(expected.begin(), expected.end(), std::to_string(index)));
      EXPECT_EQ(childNames(parent), expected) << name << ", after " << index;
    }
  }
}

}  // namespace
}  // namespace gx
