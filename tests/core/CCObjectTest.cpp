/*
 * Checks reference counting, object ids, the live-object count and the default comparison and copy
 * of the base class. Objects start with one reference, so each test pairs `new` with a closing
 * `release()`. Ids and the live count are shared by the whole process, so the tests compare
 * against a value read first, not fixed numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/CCObject.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

TEST(CCObjectTest, IdsComeFromOneCounterAndAreNeverReused) {
  CCObject* first = new CCObject();
  const unsigned int firstId = first->getObjectId();
  first->release();
  CCObject* second = new CCObject();
  CCObject* third = new CCObject();
  EXPECT_GT(firstId, 0u);
  // No other object may be constructed between these, or the ids would not be consecutive. The
  // destroyed first object's id is skipped, not handed out again.
  EXPECT_EQ(second->getObjectId(), firstId + 1);
  EXPECT_EQ(third->getObjectId(), firstId + 2);
  EXPECT_EQ(second->getScriptId(), 0);
  second->release();
  third->release();
}

TEST(CCObjectTest, LiveCountFollowsConstructionAndDestruction) {
  const unsigned int before = CCObject::liveObjectCount();
  CCObject* a = new CCObject();
  CCObject* b = new CCObject();
  EXPECT_EQ(CCObject::liveObjectCount(), before + 2);
  b->retain();
  b->release();
  EXPECT_EQ(CCObject::liveObjectCount(), before + 2) << "a kept reference keeps it alive";
  a->release();
  b->release();
  EXPECT_EQ(CCObject::liveObjectCount(), before);
}

TEST(CCObjectTest, ReleaseOfTheLastReferenceDestroys) {
  int destroyed = 0;
  // The counter outlives the object, so destruction can be observed without touching freed memory.
  CCObject* object = new test::TrackedObject(&destroyed);
  EXPECT_TRUE(object->isSingleReference());
  object->retain();
  EXPECT_EQ(object->retainCount(), 2u);
  EXPECT_FALSE(object->isSingleReference());
  object->release();
  EXPECT_EQ(destroyed, 0);
  object->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(CCObjectTest, PlainObjectsCompareByIdentityAndCannotBeCopied) {
  CCObject* a = new CCObject();
  CCObject* b = new CCObject();
  EXPECT_TRUE(a->isEqual(a));
  EXPECT_FALSE(a->isEqual(b));
  EXPECT_EQ(a->copy(), nullptr);
  a->release();
  b->release();
}

TEST(CCObjectTest, ScriptIdIsWrittenThroughItsAddress) {
  CCObject* object = new CCObject();
  *object->getScriptIdAddress() = static_cast<int>(object->getObjectId());
  EXPECT_EQ(object->getScriptId(), static_cast<int>(object->getObjectId()));
  object->release();
}

}  // namespace
}  // namespace gx
