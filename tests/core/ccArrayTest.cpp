/*
 * Exercises two growable pointer arrays through their C-style functions: ccArray, which holds a
 * reference to each object in it, and ccCArray, which is given plain int pointers here. The tests
 * read count, capacity and slots directly to pin down order and growth. For ccArray they also
 * follow the objects' retain counts, which must be back at 1 once the arrays are freed; only then
 * does a test give up its own reference.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CCObject.h"
#include "engine/core/ccArray.h"
#include "engine/core/ccCArray.h"

namespace gx {
namespace {

TEST(ccArrayTest, CapacityStartsAtOneAndDoubles) {
  ccArray* array = ccArrayNew(0);
  EXPECT_EQ(array->capacity, 1u);
  CCObject* object = new CCObject();
  // Capacity after each append: the first fills the single slot, the second doubles it to 2, the
  // third to 4, and the fourth still fits.
  const unsigned int expected[] = {1, 2, 4, 4};
  for (unsigned int capacity : expected) {
    ccArrayAppendObjectWithResize(array, object);
    EXPECT_EQ(array->capacity, capacity);
  }
  // The test's own reference plus one for each of the four slots, although they all hold the same
  // object.
  EXPECT_EQ(object->retainCount(), 5u);
  ccArrayFree(array);
  // Freeing also sets the variable that was passed in to null.
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(object->retainCount(), 1u);
  object->release();
}

TEST(ccArrayTest, ShrinkToCountKeepsAtLeastOneSlot) {
  ccArray* array = ccArrayNew(8);
  ccArrayShrinkToCount(array);
  EXPECT_EQ(array->capacity, 1u);
  CCObject* object = new CCObject();
  ccArrayAppendObjectWithResize(array, object);
  ccArrayAppendObjectWithResize(array, object);
  ccArrayAppendObjectWithResize(array, object);
  ccArrayShrinkToCount(array);
  // Three appends had grown the capacity from 1 to 4; shrinking cuts it to the exact count, not to
  // a power of two.
  EXPECT_EQ(array->capacity, 3u);
  ccArrayFree(array);
  object->release();
}

// Removals from the front, then every operation that needs room or the
// slots (append, insert, grow, shrink, empty): the order is a plain
// array's and the capacity grows only when the objects fill it.
TEST(ccArrayTest, RemovalsNearTheFrontKeepOrderAndCapacity) {
  std::vector<CCObject*> objects;
  for (int i = 0; i < 12; ++i) objects.push_back(new CCObject());
  auto contents = [](const ccArray* array) {
    return std::vector<CCObject*>(array->slots, array->slots + array->count);
  };
  ccArray* array = ccArrayNew(8);
  // Eight objects fit the capacity exactly, so the append that does not resize is enough.
  for (int i = 0; i < 8; ++i) ccArrayAppendObject(array, objects[static_cast<size_t>(i)]);
  // Each index refers to what the earlier removals left: 0 takes object 0, 1 in {1,2,3,...} takes
  // object 2, and 4 in {1,3,4,5,6,7} takes object 6.
  ccArrayRemoveObjectAtIndex(array, 0);
  ccArrayRemoveObjectAtIndex(array, 1);
  ccArrayRemoveObjectAtIndex(array, 4);
  std::vector<CCObject*> expected = {objects[1], objects[3], objects[4], objects[5], objects[7]};
  EXPECT_EQ(contents(array), expected);
  EXPECT_EQ(objects[0]->retainCount(), 1u);
  // Three appends fill the capacity without growing it.
  for (int i = 8; i < 11; ++i) {
    ccArrayAppendObjectWithResize(array, objects[static_cast<size_t>(i)]);
    expected.push_back(objects[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(array->capacity, 8u);
  EXPECT_EQ(contents(array), expected);
  // The array is full at 8, so this removal makes room for just the one insertion and the capacity
  // stays.
  ccArrayRemoveObjectAtIndex(array, 1);
  expected.erase(expected.begin() + 1);
  ccArrayInsertObjectAtIndex(array, objects[11], 2);
  expected.insert(expected.begin() + 2, objects[11]);
  EXPECT_EQ(array->capacity, 8u);
  EXPECT_EQ(contents(array), expected);
  // Leaves seven objects, so the shrink that follows gives a capacity of 7.
  ccArrayRemoveObjectAtIndex(array, 0);
  expected.erase(expected.begin());
  ccArrayShrinkToCount(array);
  EXPECT_EQ(array->capacity, 7u);
  EXPECT_EQ(contents(array), expected);
  // Six objects remain in seven slots; the first append fills the last slot and the second doubles
  // 7 to 14.
  ccArrayRemoveObjectAtIndex(array, 1);
  expected.erase(expected.begin() + 1);
  ccArrayAppendObjectWithResize(array, objects[0]);
  ccArrayAppendObjectWithResize(array, objects[3]);
  expected.push_back(objects[0]);
  expected.push_back(objects[3]);
  EXPECT_EQ(array->capacity, 14u);
  EXPECT_EQ(contents(array), expected);
  // Emptying straight after a removal at the front must release the objects still held, once each;
  // the retain counts below show a slip either way.
  ccArrayRemoveObjectAtIndex(array, 0);
  ccArrayRemoveAllObjects(array);
  EXPECT_EQ(array->count, 0u);
  ccArrayFree(array);
  for (CCObject* object : objects) {
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
  }
}

TEST(ccArrayTest, RemoveEachTakesOneOccurrencePerOccurrence) {
  CCObject* a = new CCObject();
  CCObject* b = new CCObject();
  ccArray* array = ccArrayNew(4);
  for (CCObject* object : {a, b, a, a}) {
    ccArrayAppendObjectWithResize(array, object);
  }
  ccArray* twice = ccArrayNew(2);
  ccArrayAppendObjectWithResize(twice, a);
  ccArrayAppendObjectWithResize(twice, a);

  // The second array names a twice, so the first two of the three a's in {a, b, a, a} go and the
  // last stays behind b.
  ccArrayRemoveEach(array, twice);
  ASSERT_EQ(array->count, 2u);
  EXPECT_EQ(array->slots[0], b);
  EXPECT_EQ(array->slots[1], a);
  EXPECT_EQ(a->retainCount(), 4u);  // own + one in array + two in `twice`

  ccArrayFree(twice);
  ccArrayFree(array);
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(b->retainCount(), 1u);
  a->release();
  b->release();
}

TEST(ccCArrayTest, PushAlwaysLeavesAFreeSlot) {
  ccCArray* array = ccCArrayNew(1);
  int values[3] = {};
  ccCArrayPushValue(array, &values[0]);
  // Growth happens as soon as the count reaches the capacity: one value in one slot makes it 2,
  // two values make it 4.
  EXPECT_EQ(array->count, 1u);
  EXPECT_EQ(array->capacity, 2u);
  ccCArrayPushValue(array, &values[1]);
  EXPECT_EQ(array->capacity, 4u);
  ccCArrayInsertValueAtIndex(array, &values[2], 0);
  ASSERT_EQ(array->count, 3u);
  EXPECT_EQ(array->slots[0], &values[2]);
  EXPECT_EQ(array->slots[1], &values[0]);
  EXPECT_EQ(array->slots[2], &values[1]);
  EXPECT_TRUE(ccCArrayContains(array, &values[1]));

  // The value behind the gap moves down, so order is kept.
  ccCArrayRemoveFirstValue(array, &values[0]);
  ASSERT_EQ(array->count, 2u);
  EXPECT_EQ(array->slots[1], &values[1]);
  EXPECT_FALSE(ccCArrayContains(array, &values[0]));
  ccCArrayRemoveFirstValue(array, &values[0]);  // absent: nothing
  EXPECT_EQ(array->count, 2u);
  ccCArrayFree(array);
}

TEST(ccCArrayTest, InsertGrowsBeforeTheLastSlotIsTaken) {
  ccCArray* array = ccCArrayNew(0);
  EXPECT_EQ(array->capacity, 1u);
  int value = 0;
  for (int i = 0; i < 5; ++i) {
    // Inserting at index count is an append; it must keep the spare slot just as a push does.
    ccCArrayInsertValueAtIndex(array, &value, array->count);
    EXPECT_LT(array->count, array->capacity);
  }
  ccCArrayClear(array);
  EXPECT_EQ(array->count, 0u);
  ccCArrayFree(array);
}

}  // namespace
}  // namespace gx
