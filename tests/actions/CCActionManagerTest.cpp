/*
 * Drives an action manager one pass at a time and checks what it does with the actions in its
 * care. The tests add recording actions to nodes, call update() by hand and compare one shared log
 * of start, step and stop entries with the expected order. Many of them change the manager's lists
 * from inside a step or a stop. Where the moment of release matters, a test retains the node and
 * drains the pool first, so that the manager is left holding the action. The last test goes
 * through the director's scheduler instead.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "actions/TestActions.h"
#include "engine/actions/CCActionManager.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCScheduler.h"
#include "engine/core/CCSet.h"
#include "support/EngineTest.h"

namespace gx {
namespace {

using test::RecordingAction;
using Log = std::vector<std::string>;

class CCActionManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    manager = CCDirector::sharedDirector()->getActionManager();
  }
  // Every action writes to the same log, so the order across several nodes shows in one list. With
  // stepsToFinish left at 0 an action runs until it is removed; with 1 it finishes in its first
  // step.
  RecordingAction* action(const char* name, int stepsToFinish = 0) {
    return RecordingAction::create(name, &log, stepsToFinish);
  }

  CCActionManager* manager = nullptr;
  Log log;
};

TEST_F(CCActionManagerTest, TargetsAreSteppedInTheOrderTheyFirstGotAnAction) {
  CCNode* a = CCNode::create();
  CCNode* b = CCNode::create();
  // b gets its first action before a does, so both of b's actions are stepped before a1, although
  // b2 is added last.
  manager->addAction(action("b1"), b, false);
  manager->addAction(action("a1"), a, false);
  manager->addAction(action("b2"), b, false);
  // Adding an action starts it at once, so the log already holds start entries; clearing it leaves
  // just what the passes write.
  log.clear();
  manager->update(0.1f);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"b1.step", "b2.step", "a1.step", "b1.step", "b2.step", "a1.step"}));
  EXPECT_EQ(b->retainCount(), 1u);  // the pool's: the manager holds no node
}

TEST_F(CCActionManagerTest, InstantActionIsStartedWhenAddedAndFinishedInTheNextPass) {
  CCNode* node = CCNode::create();
  RecordingAction* instant = action("i", 1);
  bool destroyed = false;
  instant->destroyed = &destroyed;
  manager->addAction(instant, node, false);
  EXPECT_EQ(log, (Log{"i.start"}));
  // The pool owns the node that create() returned. Without this retain the drain would destroy it,
  // and the count below would be asked for a dead node.
  node->retain();
  drainPool();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"i.start", "i.step", "i.stop"}));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
  node->release();
}

TEST_F(CCActionManagerTest, ActionThatStopsAllActionsOfItsNodeDuringItsStep) {
  for (bool addsMeanwhile : {false, true}) {
    SCOPED_TRACE(addsMeanwhile);
    log.clear();
    CCNode* node = CCNode::create();
    node->retain();
    RecordingAction* callback = action("cb");
    RecordingAction* other = action("other");
    bool callbackDestroyed = false;
    callback->destroyed = &callbackDestroyed;
    manager->addAction(callback, node, false);
    manager->addAction(other, node, false);
    // The lambda lives in the action that is being stepped. Removing that action must not destroy
    // it before its step returns, which the check of callbackDestroyed inside the lambda proves.
    callback->onStep = [&](float) {
      manager->removeAllActionsFromTarget(node);
      EXPECT_FALSE(callbackDestroyed);
      if (addsMeanwhile) manager->addAction(action("late"), node, false);
    };
    // From here on the pool no longer keeps the two actions alive, so the flag turns true as soon
    // as the manager lets go.
    drainPool();
    log.clear();
    manager->update(0.1f);
    EXPECT_TRUE(callbackDestroyed);  // released after its step
    if (addsMeanwhile) {
      // Appended at the start of the emptied list, behind the walk: it waits
      // for the next pass, and the entry survives its turn.
      EXPECT_EQ(log, (Log{"cb.step", "late.start"}));
      EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
      manager->removeAllActionsFromTarget(node);
    } else {
      EXPECT_EQ(log, (Log{"cb.step"}));  // the other one is removed, not stopped
      EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
    }
    // Both branches must end with the test's own retain as the only one; the late action is
    // removed above for that reason.
    EXPECT_EQ(node->retainCount(), 1u);
    node->release();
  }
}

TEST_F(CCActionManagerTest, RemovingAnEarlierActionDuringAStepSkipsNoAction) {
  CCNode* node = CCNode::create();
  RecordingAction* first = action("first");
  RecordingAction* second = action("second");
  manager->addAction(first, node, false);
  manager->addAction(second, node, false);
  manager->addAction(action("third"), node, false);
  // While second is stepped at index 1, first leaves index 0 and third moves from 2 down to 1. The
  // walk has to follow that shift, or it would go on at index 2 and miss third. The second pass
  // calls this again for an action that is already gone, which must change nothing.
  second->onStep = [&](float) { manager->removeAction(first); };
  log.clear();
  manager->update(0.1f);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"first.step", "second.step", "third.step", "second.step", "third.step"}));
}

// A finished action whose stop removes the actions of its node (as a
// call-back may) is released once, like any finished action.
TEST_F(CCActionManagerTest, FinishedActionWhoseStopRemovesItIsReleasedOnce) {
  CCNode* node = CCNode::create();
  RecordingAction* finishing = action("finishing", 1);
  bool destroyed = false;
  finishing->destroyed = &destroyed;
  // This runs while the manager is still dealing with the finished action. The call takes out
  // finishing itself along with other, so the manager must not remove or release it a second time
  // when stop returns.
  finishing->onStop = [&] { manager->removeAllActionsFromTarget(node); };
  manager->addAction(finishing, node, false);
  manager->addAction(action("other"), node, false);
  node->retain();
  // Leaves the manager's references as the last ones, so one release too many would hit a
  // destroyed action.
  drainPool();
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"finishing.step", "finishing.stop"}));
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 0u);
  EXPECT_EQ(node->retainCount(), 1u);
  node->release();
}

TEST_F(CCActionManagerTest, ActionsAddedDuringAPassAreSteppedInThatPass) {
  CCNode* a = CCNode::create();
  CCNode* b = CCNode::create();
  RecordingAction* spawner = action("spawner");
  manager->addAction(spawner, a, false);
  // sameTarget lands behind spawner in the list being walked, and b's entry behind a's. Both are
  // still ahead of the walk, so each is started at once and stepped later in the same pass.
  spawner->onStep = [&](float) {
    manager->addAction(action("sameTarget"), a, false);
    manager->addAction(action("newTarget"), b, false);
    spawner->onStep = nullptr;
  };
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"spawner.step", "sameTarget.start", "newTarget.start", "sameTarget.step",
                      "newTarget.step"}));
}

TEST_F(CCActionManagerTest, PauseIsRememberedOnlyWhileTheTargetHasActions) {
  CCNode* node = CCNode::create();
  // The node has no entry yet that could carry the flag, so this pause is lost and "a" is stepped
  // below.
  manager->pauseTarget(node);
  manager->addAction(action("a"), node, false);
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step"}));

  manager->pauseTarget(node);
  manager->addAction(action("b"), node, false);  // the entry keeps its paused flag
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{}));
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 2u);
  manager->resumeTarget(node);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"a.step", "b.step"}));
}

TEST_F(CCActionManagerTest, TagsFindAndRemoveOnlyTheFirstMatch) {
  CCNode* node = CCNode::create();
  RecordingAction* first = action("first");
  RecordingAction* second = action("second");
  first->setTag(4);
  second->setTag(4);
  manager->addAction(first, node, false);
  manager->addAction(second, node, false);
  EXPECT_EQ(manager->getActionByTag(4, node), first);
  EXPECT_EQ(manager->getActionByTag(5, node), nullptr);
  EXPECT_EQ(manager->getActionByTag(4, CCNode::create()), nullptr);
  // Takes out first alone, though second has the same tag. The pool has not been drained, so first
  // can still be asked for its target afterwards.
  manager->removeActionByTag(4, node);
  EXPECT_EQ(manager->getActionByTag(4, node), second);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(node), 1u);
  EXPECT_EQ(first->getTarget(), nullptr);  // it let go of the node
  EXPECT_EQ(log, (Log{"first.start", "second.start"}));  // removed, not stopped
}

TEST_F(CCActionManagerTest, PauseAllAndResumeTargetsTouchOnlyWhatTheyPaused) {
  CCNode* pausedBefore = CCNode::create();
  CCNode* running = CCNode::create();
  // Added as paused, so pauseAllRunningActions() finds nothing to change here and leaves the node
  // out of its set. Resuming that set therefore wakes "r" but not "p".
  manager->addAction(action("p"), pausedBefore, true);
  manager->addAction(action("r"), running, false);
  CCSet* paused = manager->pauseAllRunningActions();
  EXPECT_EQ(paused->count(), 1u);
  EXPECT_TRUE(paused->containsObject(running));
  log.clear();
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{}));
  manager->resumeTargets(paused);
  manager->update(0.1f);
  EXPECT_EQ(log, (Log{"r.step"}));
}

// Run on a second node while the first plays it, an action runs there as a
// copy; the first plays on untouched. Finished, it runs itself again.
TEST_F(CCActionManagerTest, OneActionRunOnTwoNodesRunsAsACopyOnTheSecond) {
  CCNode* first = CCNode::create();
  CCNode* second = CCNode::create();
  // The nodes have to be running, because the actions of a node that has left are paused.
  first->onEnter();
  second->onEnter();
  RecordingAction* shared = action("shared", 3);
  first->runAction(shared);
  CCAction* copy = second->runAction(shared);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(copy->getTarget(), second);
  EXPECT_EQ(shared->getTarget(), first);
  // The action finishes in the third pass and the fourth finds it gone. Its counter stays at 3
  // although the copy is stepped in the same passes, so the two share no progress.
  for (int i = 0; i < 4; ++i) {
    manager->update(0.1f);
  }
  EXPECT_EQ(shared->steps, 3);
  EXPECT_EQ(first->numberOfRunningActions(), 0u);
  EXPECT_EQ(second->runAction(shared), shared);
  EXPECT_EQ(shared->getTarget(), second);
  first->onExit();
  second->onExit();
  second->stopAllActions();
}

// Two nodes whose addresses differ only above the low 32 bits.
class FarApartNode : public CCNode {
 public:
  // Builds the node at the address in s_next, which has to be set before each new; otherwise two
  // nodes would share one place.
  static void* operator new(size_t size) {
    EXPECT_LE(size, kPage);
    return s_next;
  }
  // Frees nothing, as the memory belongs to the mapping that the test gives back as a whole.
  static void operator delete(void*) {}

  static constexpr size_t kPage = 1 << 16;
  static inline void* s_next = nullptr;
};

TEST_F(CCActionManagerTest, TargetsWhoseAddressesShareTheLow32BitsStayApart) {
  constexpr uint64_t kApart = uint64_t{1} << 32;
  // Reserves a little over 4 GiB of address space without access rights, so no memory has to back
  // it. Only the first and the last 64 KiB are opened for the two nodes.
  void* region = mmap(nullptr, kApart + FarApartNode::kPage, PROT_NONE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  auto* low = static_cast<unsigned char*>(region);
  unsigned char* high = low + kApart;
  ASSERT_EQ(mprotect(low, FarApartNode::kPage, PROT_READ | PROT_WRITE), 0);
  ASSERT_EQ(mprotect(high, FarApartNode::kPage, PROT_READ | PROT_WRITE), 0);
  FarApartNode::s_next = low;
  auto* a = new FarApartNode();
  FarApartNode::s_next = high;
  auto* b = new FarApartNode();
  // Makes sure of the premise: adding 2^32 changes no low bit, so both addresses look the same
  // once cut to 32 bits.
  ASSERT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a)),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b)));

  RecordingAction* onA = action("a");
  RecordingAction* onB = action("b");
  // A table keyed by the low 32 bits would put both actions in one entry and count 2 for either
  // node.
  manager->addAction(onA, a, false);
  manager->addAction(onB, b, false);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(a), 1u);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 1u);
  EXPECT_EQ(onB->getTarget(), b);
  manager->removeAllActionsFromTarget(a);
  EXPECT_EQ(manager->numberOfRunningActionsInTarget(b), 1u);
  EXPECT_EQ(onB->getTarget(), b);
  manager->removeAllActionsFromTarget(b);
  a->release();
  b->release();
  munmap(region, kApart + FarApartNode::kPage);
}

TEST_F(CCActionManagerTest, DestroyingTheManagerReleasesEverythingWithoutStopping) {
  // A manager of its own can be destroyed here without touching the director's.
  auto* own = new CCActionManager();
  auto* node = new CCNode();
  own->addAction(action("a"), node, false);
  own->addAction(action("b"), node, false);
  EXPECT_EQ(node->retainCount(), 2u);
  own->release();
  drainPool();  // the node it let go of lives to the frame's end
  EXPECT_EQ(node->retainCount(), 1u);
  EXPECT_EQ(log, (Log{"a.start", "b.start"}));
  node->release();
}

// Remembers how often an action had stepped when its own update ran.
class Watcher : public CCNode {
 public:
  explicit Watcher(RecordingAction* watched) : m_watched(watched) {}
  void update(float) override { seen.push_back(m_watched->steps); }
  std::vector<int> seen;

 private:
  // Not retained: the action has to outlive the watcher's last update.
  RecordingAction* m_watched;
};

TEST_F(CCActionManagerTest, TheDirectorsSchedulerStepsActionsBeforeEveryOtherUpdate) {
  CCNode* node = CCNode::create();
  node->onEnter();
  RecordingAction* moving = action("moving");
  node->runAction(moving);
  auto* watcher = new Watcher(moving);
  watcher->onEnter();
  // Even the lowest possible priority number must not get ahead of the actions. If the watcher ran
  // first, it would see 0, 1, 1 instead of 1, 1, 2.
  watcher->scheduleUpdateWithPriority(INT_MIN);
  CCScheduler* scheduler = CCDirector::sharedDirector()->getScheduler();
  scheduler->update(0.25f);
  node->onExit();  // pauses the node's actions
  scheduler->update(0.25f);
  node->onEnter();  // resumes them
  scheduler->update(0.25f);
  EXPECT_EQ(watcher->seen, (std::vector<int>{1, 1, 2}));
  node->onExit();
  // Leaving only paused the action; cleanup() is what removes it.
  node->cleanup();
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  watcher->onExit();
  watcher->cleanup();
  watcher->release();
}

}  // namespace
}  // namespace gx
