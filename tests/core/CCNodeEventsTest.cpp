#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScriptEngineManager.h"
#include "support/EngineTest.h"
#include "support/RecordingScriptEngine.h"

namespace gx {
namespace {

using test::RecordingScriptEngine;
using Log = std::vector<std::string>;

// Writes its transition events and its destruction into the log; the
// script events (enter, exit, cleanup) come from the recording engine.
class EventNode : public CCNode {
 public:
  EventNode(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
  ~EventNode() override { m_log->push_back(m_name + ":destroyed"); }
  void onEnterTransitionDidFinish() override {
    m_log->push_back(m_name + ":enterFinished");
    CCNode::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    m_log->push_back(m_name + ":exitStarted");
    CCNode::onExitTransitionDidStart();
  }
  const std::string& name() const { return m_name; }

 private:
  std::string m_name;
  Log* m_log;
};

class CCNodeEventsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine = RecordingScriptEngine::install();
    engine->onCall = [this](const test::ScriptCall& call) {
      if (call.operation != "fireNodeEvent") return;
      auto* node = static_cast<EventNode*>(const_cast<void*>(call.object));
      static const char* const kNames[] = {"enter", "exit", "", "", "cleanup"};
      log.push_back(node->name() + ":" + kNames[call.event]);
      auto hook = hooks.find(node->name() + ":" + kNames[call.event]);
      if (hook != hooks.end()) {
        auto fn = hook->second;
        hooks.erase(hook);  // once
        fn();
      }
    };
  }
  void TearDown() override {
    engine->onCall = nullptr;
    for (EventNode* node : owned) node->release();
    EngineTest::TearDown();
  }
  // A node owned by the test (released at its end).
  EventNode* node(const std::string& name) {
    owned.push_back(new EventNode(name, &log));
    return owned.back();
  }
  // A node held only by the tree it is added to.
  EventNode* loose(const std::string& name) {
    auto* n = new EventNode(name, &log);
    n->autorelease();
    return n;
  }

  RecordingScriptEngine* engine = nullptr;
  Log log;
  std::map<std::string, std::function<void()>> hooks;
  std::vector<EventNode*> owned;
};

TEST_F(CCNodeEventsTest, EnterExitAndCleanupReachTheScriptEngineInTreeOrder) {
  EventNode* root = node("root");
  EventNode* a = node("A");
  root->addChild(a);
  a->addChild(node("A1"));
  a->addChild(node("A2"));
  root->addChild(node("B"));

  root->onEnter();
  root->onEnterTransitionDidFinish();
  EXPECT_EQ(log, (Log{"A1:enter", "A2:enter", "A:enter", "B:enter", "root:enter",
                      "root:enterFinished", "A:enterFinished", "A1:enterFinished",
                      "A2:enterFinished", "B:enterFinished"}));
  EXPECT_TRUE(a->isRunning());

  log.clear();
  root->onExitTransitionDidStart();
  root->onExit();
  root->cleanup();
  EXPECT_EQ(log, (Log{"root:exitStarted", "A:exitStarted", "A1:exitStarted", "A2:exitStarted",
                      "B:exitStarted", "root:exit", "A:exit", "A1:exit", "A2:exit", "B:exit",
                      "root:cleanup", "A:cleanup", "A1:cleanup", "A2:cleanup", "B:cleanup"}));
}

TEST_F(CCNodeEventsTest, ChildAddedToARunningParentEntersAtOnce) {
  EventNode* root = node("root");
  root->onEnter();
  log.clear();
  root->addChild(node("C"));
  EXPECT_EQ(log, (Log{"C:enter", "C:enterFinished"}));
  root->onExit();
}

TEST_F(CCNodeEventsTest, RemoveAllChildrenSendsEveryExitBeforeAnyRelease) {
  EventNode* root = node("root");
  root->addChild(loose("A"));
  root->addChild(loose("B"));
  drainPool();
  root->onEnter();
  log.clear();
  root->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  drainPool();  // taken off, the children live to the end of the frame
  EXPECT_EQ(log, (Log{"A:exitStarted", "A:exit", "A:cleanup", "B:exitStarted", "B:exit",
                      "B:cleanup", "A:destroyed", "B:destroyed"}));
  root->onExit();
}

TEST_F(CCNodeEventsTest, NodeMadeWithoutAnEngineNeverSendsEvents) {
  CCScriptEngineManager::purgeSharedManager();
  EventNode* quiet = node("quiet");
  engine = RecordingScriptEngine::install();
  quiet->onEnter();
  quiet->onExit();
  quiet->cleanup();
  EXPECT_TRUE(engine->callsOf("fireNodeEvent").empty());
}

// Handlers that change the sibling list while the parent walks it: every node
// that is a child when its turn comes hears the event exactly once, and no
// child is left entered-but-detached or detached-but-running.
TEST_F(CCNodeEventsTest, HandlersThatChangeSiblingsDuringTheWalk) {
  struct Case {
    const char* name;
    bool exitWalk;  // false: the enter walk
    const char* hookEvent;
    const char* action;  // "removeSelf", "removeNext", "removePrevious", "addSibling"
    Log expected;
  };
  const Case cases[] = {
      {"enter: a handler removes its own node", false, "A:enter", "removeSelf",
       {"A:enter", "A:exitStarted", "A:exit", "A:cleanup", "B:enter", "C:enter", "root:enter"}},
      {"enter: a handler removes the next sibling", false, "A:enter", "removeNext",
       {"A:enter", "B:cleanup", "C:enter", "root:enter"}},
      {"enter: a handler removes an entered sibling", false, "B:enter", "removePrevious",
       {"A:enter", "B:enter", "A:exitStarted", "A:exit", "A:cleanup", "C:enter", "root:enter"}},
      {"enter: a handler adds a sibling", false, "A:enter", "addSibling",
       {"A:enter", "B:enter", "C:enter", "N:enter", "root:enter"}},
      {"exit: a handler removes its own node", true, "A:exit", "removeSelf",
       {"root:exit", "A:exit", "A:cleanup", "B:exit", "C:exit"}},
      {"exit: a handler removes the next sibling", true, "A:exit", "removeNext",
       {"root:exit", "A:exit", "B:exitStarted", "B:exit", "B:cleanup", "C:exit"}},
      {"exit: a handler adds a sibling", true, "A:exit", "addSibling",
       {"root:exit", "A:exit", "B:exit", "C:exit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventNode* root = node("root");
    EventNode* a = node("A");
    EventNode* b = node("B");
    EventNode* cNode = node("C");
    EventNode* added = node("N");
    root->addChild(a);
    root->addChild(b);
    root->addChild(cNode);
    if (c.exitWalk) root->onEnter();
    log.clear();
    const std::string action = c.action;
    hooks[c.hookEvent] = [&] {
      if (action == "removeSelf") root->removeChild(a);
      if (action == "removeNext") root->removeChild(b);
      if (action == "removePrevious") root->removeChild(a);
      if (action == "addSibling") root->addChild(added);
    };
    if (c.exitWalk) {
      root->onExit();
    } else {
      root->onEnter();
    }
    EXPECT_EQ(log, c.expected);
    hooks.clear();
    // Whatever is attached now has the parent's state; what left is not running.
    for (EventNode* n : {a, b, cNode, added}) {
      if (n->getParent() == root) {
        EXPECT_EQ(n->isRunning(), root->isRunning()) << n->name();
      } else {
        EXPECT_FALSE(n->isRunning()) << n->name();
      }
    }
    if (root->isRunning()) root->onExit();
    root->removeAllChildren();
    log.clear();
  }
}

// A handler may add a node during the walk: a new one, or a sibling that the
// walk has already detached. Either stays, entered, and stands once.
TEST_F(CCNodeEventsTest, RemoveAllChildrenKeepsAChildThatAHandlerAddsMeanwhile) {
  struct Case {
    const char* name;
    const char* hookEvent;
    bool addBack;  // false: a new node "late"; true: the detached "A"
    Log expected;
  };
  const Case cases[] = {
      {"a new node", "A:exit", false,
       {"A:exitStarted", "A:exit", "late:enter", "late:enterFinished", "A:cleanup",
        "B:exitStarted", "B:exit", "B:cleanup"}},
      {"a detached sibling", "B:exit", true,
       {"A:exitStarted", "A:exit", "A:cleanup", "B:exitStarted", "B:exit", "A:enter",
        "A:enterFinished", "B:cleanup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventNode* root = node("root");
    EventNode* a = node("A");
    EventNode* added = c.addBack ? a : node("late");
    root->addChild(a);
    root->addChild(node("B"));
    root->onEnter();
    log.clear();
    hooks[c.hookEvent] = [&] { root->addChild(added); };
    root->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(log, c.expected);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(root->getChildren()->objectAtIndex(0), added);
    EXPECT_EQ(added->getParent(), root);
    EXPECT_TRUE(added->isRunning());
    root->onExit();
    hooks.clear();
  }
}

// A child's exit handler takes the node whose children are being removed from
// its own parent, which held the node's last reference: the node lives to the
// end of the frame, as its children do.
TEST_F(CCNodeEventsTest, RemoveAllChildrenOutlivesAHandlerThatDropsTheNode) {
  EventNode* root = node("root");
  EventNode* holder = loose("P");
  root->addChild(holder);
  holder->addChild(loose("A"));
  holder->addChild(loose("B"));
  drainPool();
  root->onEnter();
  hooks["A:exit"] = [&] { root->removeChild(holder); };
  holder->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(holder->getChildrenCount(), 0u);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  EXPECT_EQ(std::count(log.begin(), log.end(), "P:destroyed"), 0);
  drainPool();
  for (const char* destroyed : {"A:destroyed", "B:destroyed", "P:destroyed"}) {
    EXPECT_EQ(std::count(log.begin(), log.end(), destroyed), 1) << destroyed;
  }
  root->onExit();
}

// A node whose exit handler removes it ("when I leave, tidy up") while its
// removal is under way is removed once: one exit, and the cleanup it asks for
// even when the removal under way had none.
TEST_F(CCNodeEventsTest, ANodeWhoseExitHandlerRemovesItGoesOnce) {
  using Remove = std::function<void(EventNode* root, EventNode* child)>;
  const std::pair<const char*, Remove> outer[] = {
      {"removeChild with cleanup", [](EventNode* r, EventNode* c) { r->removeChild(c, true); }},
      {"removeChild without cleanup", [](EventNode* r, EventNode* c) { r->removeChild(c, false); }},
      {"removeFromParentAndCleanup", [](EventNode*, EventNode* c) { c->removeFromParentAndCleanup(true); }},
      {"removeAllChildren", [](EventNode* r, EventNode*) { r->removeAllChildrenWithCleanup(true); }},
      {"removeAllChildren without cleanup", [](EventNode* r, EventNode*) { r->removeAllChildrenWithCleanup(false); }},
  };
  const std::pair<const char*, Remove> inner[] = {
      {"removeFromParentAndCleanup", [](EventNode*, EventNode* c) { c->removeFromParentAndCleanup(true); }},
      {"parent's removeChild", [](EventNode* r, EventNode* c) { r->removeChild(c, true); }},
  };
  for (const auto& [outerName, removal] : outer) {
    for (const auto& [innerName, handler] : inner) {
      SCOPED_TRACE(std::string(outerName) + " / " + innerName);
      EventNode* root = node("root");
      EventNode* child = loose("C");
      root->addChild(child);
      drainPool();
      root->onEnter();
      log.clear();
      int exits = 0;
      std::function<void()> tidyUp = [&, h = handler] {
        if (++exits < 20) hooks["C:exit"] = tidyUp;  // every exit, up to a bound
        h(root, child);
      };
      hooks["C:exit"] = tidyUp;
      removal(root, child);
      hooks.clear();
      drainPool();
      EXPECT_EQ(log, (Log{"C:exitStarted", "C:exit", "C:cleanup", "C:destroyed"}));
      EXPECT_EQ(root->getChildrenCount(), 0u);
      root->onExit();
    }
  }
}

// Handlers that remove another node while a removal or an enter is under
// way: the last child out takes its box away, a handler clears the scene, an
// enter handler removes its layer while the first scene enters. Every node
// that got "enter" gets exactly one "exit".
TEST_F(CCNodeEventsTest, EveryNodeThatEnteredGetsOneExitWhicheverNodeAHandlerRemoves) {
  using Step = std::function<void(EventNode* root, EventNode* box, EventNode* first)>;
  const Step removeBox = [](EventNode*, EventNode* box, EventNode*) { box->removeFromParentAndCleanup(true); };
  const Step clearScene = [](EventNode* root, EventNode*, EventNode*) { root->removeAllChildrenWithCleanup(true); };
  const Step removeFirst = [](EventNode*, EventNode*, EventNode* first) { first->removeFromParentAndCleanup(true); };
  const Step emptyBox = [](EventNode*, EventNode* box, EventNode*) { box->removeAllChildrenWithCleanup(true); };
  const Step enterScene = [](EventNode* root, EventNode*, EventNode*) { root->onEnter(); };
  struct Case {
    const char* name;
    bool running;  // false: the scene's first enter sets things off
    Step start;
    const char* hookEvent;
    Step handler;
  };
  const Case cases[] = {
      {"exit handler removes its parent", true, removeFirst, "K1:exit", removeBox},
      {"exit handler clears the scene", true, removeFirst, "K1:exit", clearScene},
      {"exit handler removes its parent while it empties", true, emptyBox, "K1:exit", removeBox},
      {"enter handler removes its layer", false, enterScene, "K3:enter", removeBox},
      {"enter handler removes its layer before a sibling entered", false, enterScene, "K2:enter", removeBox},
      {"enter handler clears the scene", false, enterScene, "K3:enter", clearScene},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventNode* root = node("root");
    EventNode* box = loose("box");
    EventNode* first = loose("K1");
    root->addChild(box);
    box->addChild(first);
    box->addChild(loose("K2"));
    box->addChild(loose("K3"));
    drainPool();
    if (c.running) root->onEnter();
    hooks[c.hookEvent] = [&, h = c.handler] { h(root, box, first); };
    c.start(root, box, first);
    hooks.clear();
    if (root->isRunning()) root->onExit();
    for (const char* name : {"root", "box", "K1", "K2", "K3"}) {
      const auto enters = std::count(log.begin(), log.end(), std::string(name) + ":enter");
      const auto exits = std::count(log.begin(), log.end(), std::string(name) + ":exit");
      EXPECT_LE(enters, 1) << name;
      EXPECT_EQ(exits, enters) << name;
    }
    root->removeAllChildren();
    log.clear();
  }
}

// A handler that moves its node to another parent on exit, during the
// node's removal, is told once that the node still has a parent.
TEST_F(CCNodeEventsTest, AnExitHandlerMovingItsNodeDuringItsRemovalIsRefusedOnce) {
  EventNode* root = node("root");
  EventNode* other = node("other");
  EventNode* child = node("C");
  root->addChild(child);
  root->onEnter();
  other->onEnter();
  int exits = 0;
  std::function<void()> move = [&] {
    if (++exits < 20) hooks["C:exit"] = move;
    child->removeFromParentAndCleanup(false);
    other->addChild(child);
  };
  hooks["C:exit"] = move;
  testing::internal::CaptureStdout();
  root->removeChild(child, false);
  const std::string out = testing::internal::GetCapturedStdout();
  hooks.clear();
  EXPECT_EQ(exits, 1);
  size_t lines = 0;
  for (size_t at = out.find("already has a parent"); at != std::string::npos;
       at = out.find("already has a parent", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1u) << out;
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(root->getChildrenCount(), 0u);
  root->onExit();
  other->onExit();
}

}  // namespace
}  // namespace gx
