/*
 * Checks how the keypad dispatcher holds its delegates: one handler for each, in the order of
 * addition, and each handler keeps its delegate alive. The tests drop their own references and
 * drain the pool, so the count of destroyed delegates shows whether the dispatcher still holds
 * them.
 */
#include <gtest/gtest.h>

#include "CoreTestObjects.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCKeypadDelegate.h"
#include "engine/core/CCKeypadDispatcher.h"
#include "engine/core/CCKeypadHandler.h"

namespace gx::test {
namespace {

struct KeypadDelegate : TrackedObject, CCKeypadDelegate {
  using TrackedObject::TrackedObject;
};

using CCKeypadDispatcherTest = PoolTest;

TEST_F(CCKeypadDispatcherTest, HandlersStandInOrderOfAdditionAndHoldTheirDelegates) {
  int destroyed = 0;
  auto* first = new KeypadDelegate(&destroyed);
  auto* second = new KeypadDelegate(&destroyed);
  auto* dispatcher = new CCKeypadDispatcher();
  dispatcher->addDelegate(first);
  dispatcher->addDelegate(second);
  // Adding null makes no handler, and removing null below changes nothing.
  dispatcher->addDelegate(nullptr);
  CCArray* handlers = dispatcher->getHandlers();
  ASSERT_EQ(handlers->count(), 2u);
  auto delegateAt = [handlers](unsigned int i) {
    return static_cast<CCKeypadHandler*>(handlers->objectAtIndex(i))->getDelegate();
  };
  EXPECT_EQ(delegateAt(0), first);
  EXPECT_EQ(delegateAt(1), second);
  dispatcher->removeDelegate(nullptr);
  EXPECT_EQ(handlers->count(), 2u);

  first->release();
  second->release();
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 0) << "handlers keep their delegates alive";
  // The handlers go with the dispatcher, so the array taken from it must not be used after this.
  dispatcher->release();
  EXPECT_EQ(destroyed, 2);
}

TEST_F(CCKeypadDispatcherTest, ADelegateAddedAgainKeepsItsOneHandlerAndOneRemovalLetsItGo) {
  int destroyed = 0;
  auto* first = new KeypadDelegate(&destroyed);
  auto* second = new KeypadDelegate(&destroyed);
  auto* dispatcher = new CCKeypadDispatcher();
  dispatcher->addDelegate(first);
  dispatcher->addDelegate(second);
  dispatcher->addDelegate(first);
  EXPECT_EQ(dispatcher->getHandlers()->count(), 2u);
  // The second addition did not add a second reference, so one removal is enough.
  EXPECT_EQ(dispatcher->referencesTo(first), 1u);

  dispatcher->removeDelegate(first);
  EXPECT_EQ(dispatcher->referencesTo(first), 0u);
  first->release();
  // Drains the pool first, so that no autoreleased reference can still keep the delegate alive
  // when the count is read.
  CCPoolManager::sharedPoolManager()->pop();
  EXPECT_EQ(destroyed, 1) << "the one removal let the delegate go";
  dispatcher->release();
  // The dispatcher is gone, so this is the last reference and the count reaches 2.
  second->release();
  EXPECT_EQ(destroyed, 2);
}

}  // namespace
}  // namespace gx::test
