/*
 * Checks that the set orders its members by address and holds one reference to each of them,
 * including in a copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CCSet.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

TEST(CCSetTest, IteratesInAscendingAddressOrder) {
  CCObject* objects[4] = {new CCObject(), new CCObject(), new CCObject(), new CCObject()};
  CCSet* set = new CCSet();
  // Adds in mixed order, so that insertion order cannot pass for address order.
  for (int i : {2, 0, 3, 1}) {
    set->addObject(objects[i]);
  }
  std::vector<CCObject*> seen(set->begin(), set->end());
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 1; i < seen.size(); ++i) {
    // Compares as integers, because `<` on pointers to unrelated objects has no specified result.
    EXPECT_LT(reinterpret_cast<uintptr_t>(seen[i - 1]), reinterpret_cast<uintptr_t>(seen[i]));
  }
  set->release();
  for (CCObject* object : objects) {
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
  }
}

TEST(CCSetTest, MembersHoldOneReferenceEach) {
  int destroyed = 0;
  CCObject* a = new test::TrackedObject(&destroyed);
  CCObject* b = new test::TrackedObject(&destroyed);
  CCObject* outsider = new CCObject();
  CCSet* set = new CCSet();
  set->addObject(a);
  set->addObject(b);
  set->addObject(a);  // already a member: no second reference
  // Null is ignored, so the count stays at 2.
  set->addObject(nullptr);
  EXPECT_EQ(set->count(), 2u);
  EXPECT_EQ(a->retainCount(), 2u);
  EXPECT_TRUE(set->containsObject(a));
  EXPECT_FALSE(set->containsObject(outsider));

  set->removeObject(outsider);
  EXPECT_EQ(outsider->retainCount(), 1u);

  CCSet* copy = set->copy();
  EXPECT_EQ(copy->retainCount(), 1u);
  // Held by the test, the set and the copy; the copy shares its members instead of cloning them.
  EXPECT_EQ(a->retainCount(), 3u);
  EXPECT_EQ(b->retainCount(), 3u);
  copy->removeObject(a);
  EXPECT_EQ(a->retainCount(), 2u);
  EXPECT_TRUE(set->containsObject(a));
  copy->release();

  a->release();
  b->release();
  // The set's references alone keep both members alive.
  EXPECT_EQ(destroyed, 0);
  set->release();
  EXPECT_EQ(destroyed, 2);
  outsider->release();
}

}  // namespace
}  // namespace gx
