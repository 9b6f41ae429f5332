/*
 * Checks when autoreleased objects die and how the stack of pools behaves. autorelease() leaves
 * the retain count alone and enters the object in the current pool, and pop() later gives up one
 * reference per entry. TrackedObject reports its destruction through a counter, so a test can tell
 * that an object is gone without touching it. The manager is shared and made on demand, which is
 * why the first test purges it before looking.
 */
#include <gtest/gtest.h>

#include "engine/core/CCAutoreleasePool.h"
#include "engine/core/CCPoolManager.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

using PoolManagerTest = test::PoolTest;

// existingPoolManager() reports without creating, so the manager found after the purge can have
// come from autorelease() alone.
TEST_F(PoolManagerTest, FirstAutoreleaseCreatesTheManagerAndItsPool) {
  CCPoolManager::purgePoolManager();
  ASSERT_EQ(CCPoolManager::existingPoolManager(), nullptr);
  CCObject* object = (new CCObject())->autorelease();
  CCPoolManager* manager = CCPoolManager::existingPoolManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->poolCount(), 1u);
  EXPECT_EQ(manager->getCurrentPool()->count(), 1u);
  EXPECT_EQ(object->retainCount(), 1u);
  EXPECT_EQ(object->getAutoreleaseCount(), 1u);
}

// Two references and two entries: the drain takes the count from 2 to 0. If the pool merged
// repeated entries, one reference would remain and destroyed would stay 0.
TEST_F(PoolManagerTest, ObjectAutoreleasedTwiceStandsTwiceAndDiesAtTheDrain) {
  int destroyed = 0;
  CCObject* object = new test::TrackedObject(&destroyed);
  object->retain();
  object->autorelease();
  object->autorelease();
  EXPECT_EQ(object->retainCount(), 2u);
  EXPECT_EQ(object->getAutoreleaseCount(), 2u);
  EXPECT_EQ(CCPoolManager::sharedPoolManager()->getCurrentPool()->count(), 2u);
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 1);
}

// The count goes from 1 to 2 with the retain, and the drain takes back the pending one. The object
// is left with one reference and no pool entry.
TEST_F(PoolManagerTest, RetainedObjectSurvivesTheDrain) {
  int destroyed = 0;
  CCObject* object = new test::TrackedObject(&destroyed);
  object->autorelease();
  object->retain();
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object->retainCount(), 1u);
  EXPECT_EQ(object->getAutoreleaseCount(), 0u);
  object->release();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PoolManagerTest, PopKeepsTheOnlyPoolAndDestroysAnUpperOne) {
  // This creates the manager but no pool, so the count of pools is still 0 below.
  CCPoolManager* manager = CCPoolManager::sharedPoolManager();
  manager->pop();  // no pool yet: nothing happens
  EXPECT_EQ(manager->poolCount(), 0u);

  manager->push();
  CCAutoreleasePool* bottom = manager->getCurrentPool();
  manager->push();
  int destroyed = 0;
  (new test::TrackedObject(&destroyed))->autorelease();
  // New entries go to the top pool, leaving the one beneath untouched.
  EXPECT_EQ(bottom->count(), 0u);

  manager->pop();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(manager->poolCount(), 1u);
  EXPECT_EQ(manager->getCurrentPool(), bottom);

  (new test::TrackedObject(&destroyed))->autorelease();
  // At the bottom of the stack pop() drains the pool but keeps it, so the pointer stays valid and
  // current.
  manager->pop();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(manager->poolCount(), 1u);
  EXPECT_EQ(manager->getCurrentPool(), bottom);
}

// A dying object has to take its entries out of the pools, or a later drain would release memory
// that is already freed.
TEST_F(PoolManagerTest, OverReleasedObjectLeavesTheCurrentPool) {
  int destroyed = 0;
  CCObject* object = new test::TrackedObject(&destroyed);
  object->autorelease();
  object->release();  // one release too many: destroyed while still pending
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(CCPoolManager::sharedPoolManager()->getCurrentPool()->count(), 0u);
  CCPoolManager::sharedPoolManager()->pop();  // must not release it again
}

TEST_F(PoolManagerTest, OverReleasedObjectLeavesLowerPools) {
  CCPoolManager* manager = CCPoolManager::sharedPoolManager();
  manager->push();
  CCAutoreleasePool* bottom = manager->getCurrentPool();
  int destroyed = 0;
  CCObject* lowerOnly = (new test::TrackedObject(&destroyed))->autorelease();
  CCObject* inBoth = (new test::TrackedObject(&destroyed))->autorelease();
  manager->push();
  // inBoth now has an entry in both pools but still one reference, so the single release below
  // destroys it and both entries have to go.
  inBoth->autorelease();  // a reference it does not hold: a caller error
  ASSERT_EQ(bottom->count(), 2u);

  lowerOnly->release();  // over-released while the upper pool is current
  inBoth->release();
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(bottom->count(), 0u);
  EXPECT_EQ(manager->getCurrentPool()->count(), 0u);
  manager->pop();  // neither drain may release them again
  manager->pop();
}

// The two objects sit in different pools, so a total of 2 destroyed shows that the purge reaches
// below the current pool.
TEST_F(PoolManagerTest, PurgeDrainsEveryPoolAndReleasesEachPoolOnce) {
  CCPoolManager* manager = CCPoolManager::sharedPoolManager();
  manager->push();
  CCAutoreleasePool* bottom = manager->getCurrentPool();
  int destroyedObjects = 0;
  (new test::TrackedObject(&destroyedObjects))->autorelease();
  manager->push();
  CCAutoreleasePool* top = manager->getCurrentPool();
  (new test::TrackedObject(&destroyedObjects))->autorelease();

  // An extra reference keeps each pool inspectable past the purge: exactly
  // one release by the manager leaves it at one.
  bottom->retain();
  top->retain();
  CCPoolManager::purgePoolManager();
  EXPECT_EQ(destroyedObjects, 2);
  EXPECT_EQ(CCPoolManager::existingPoolManager(), nullptr);
  EXPECT_EQ(bottom->retainCount(), 1u);
  EXPECT_EQ(top->retainCount(), 1u);
  bottom->release();
  top->release();
}

TEST_F(PoolManagerTest, SixtyFramesOfAThousandObjectsEachDieAtTheirDrain) {
  constexpr int kFrames = 60;
  constexpr int kObjectsPerFrame = 1000;
  CCPoolManager* manager = CCPoolManager::sharedPoolManager();
  // Supplies the one pool that the frames share, since pop() keeps the last pool after draining
  // it.
  manager->push();
  int destroyed = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int i = 0; i < kObjectsPerFrame; ++i) {
      (new test::TrackedObject(&destroyed))->autorelease();
    }
    // Nothing dies before the drain: in frame 2 the counter stands at 2000 here and at 3000 after
    // pop().
    EXPECT_EQ(destroyed, frame * kObjectsPerFrame) << "frame " << frame;
    EXPECT_EQ(manager->getCurrentPool()->count(), static_cast<unsigned int>(kObjectsPerFrame));
    manager->pop();
    EXPECT_EQ(destroyed, (frame + 1) * kObjectsPerFrame) << "frame " << frame;
    EXPECT_EQ(manager->poolCount(), 1u);
  }
}

}  // namespace
}  // namespace gx
