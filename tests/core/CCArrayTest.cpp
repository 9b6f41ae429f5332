/*
 * Runs CCArray operations on three plain CCObjects and uses their reference counts as the ledger.
 * The fixture creates them with one reference apiece, tests put them into arrays, and TearDown
 * demands that the count is back at one. An array is described as a list of indexes into those
 * objects: make() turns indexes into an array and contents() turns an array back into indexes. Two
 * tables of lambdas cover results and refused arguments. An array from make(), new or copy() must
 * be released by the test, while one from the create functions is left to the autorelease pool.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CCArray.h"
#include "engine/core/CCInteger.h"
#include "engine/core/CCString.h"
#include "tests/core/CoreTestObjects.h"

namespace gx {
namespace {

class CCArrayTest : public test::PoolTest {
 protected:
  // These objects are not autoreleased, so the fixture owns one reference to each of them until
  // TearDown.
  void SetUp() override {
    for (CCObject*& object : m_objects) {
      object = new CCObject();
    }
  }
  // The base TearDown runs first, so whatever it lets go of is gone before the counts are read.
  void TearDown() override {
    test::PoolTest::TearDown();
    for (CCObject* object : m_objects) {
      // A count of two or more means that some array or pool still holds the object.
      EXPECT_EQ(object->retainCount(), 1u) << "reference lost or leaked";
      object->release();
    }
  }

  /// A new array (one reference) holding the named test objects in order.
  CCArray* make(const std::vector<int>& indexes) {
    CCArray* array = new CCArray();
    for (int i : indexes) {
      // addObject takes a reference per entry, so make({A, B, A}) leaves m_objects[A] at 3: two
      // from the array and one from the fixture.
      array->addObject(m_objects[i]);
    }
    return array;
  }
  /// The array's contents as indexes into the test objects (-1: other).
  std::vector<int> contents(const CCArray* array) {
    std::vector<int> result;
    for (unsigned int i = 0; i < array->count(); ++i) {
      int found = -1;
      // The comparison is by pointer, so an equal but different object reads as -1. The bound must
      // match the size of m_objects.
      for (int j = 0; j < 3; ++j) {
        if (array->objectAtIndex(i) == m_objects[j]) {
          found = j;
        }
      }
      result.push_back(found);
    }
    return result;
  }

  CCObject* m_objects[3] = {};
};

// Plain ints, so the same names index m_objects and fill the vector<int> lists that contents() is
// compared with.
constexpr int A = 0, B = 1, C = 2;

// A row checks order alone. A reference lost or kept by some operation shows up later, when
// TearDown reads the counts after the whole table has run.
TEST_F(CCArrayTest, OperationsKeepOrderAndReferences) {
  struct Case {
    const char* name;
    std::vector<int> start;
    // The second argument is m_objects, handed in because the lambdas capture nothing.
    std::function<void(CCArray*, CCObject**)> operation;
    std::vector<int> expected;
  };
  // Plain removal shifts the rest down, so {A, B, C} without index 0 is {B, C}; the fast form
  // moves the last element into the gap and gives {C, B}. removeObjectsInArray takes out one
  // occurrence per entry of its argument: [A] turns {A, B, A} into {B, A}, and [A, A] removes
  // both. Rows that pass the array to itself require the operation to work from the contents at
  // entry, so {A, B} added to itself stops at four elements.
  const Case cases[] = {
      {"removeObjectAtIndex 0", {A, B, C}, [](CCArray* a, CCObject**) { a->removeObjectAtIndex(0); }, {B, C}},
      {"fastRemoveObjectAtIndex 0", {A, B, C}, [](CCArray* a, CCObject**) { a->fastRemoveObjectAtIndex(0); }, {C, B}},
      {"fastRemoveObject B", {A, B, C}, [](CCArray* a, CCObject** o) { a->fastRemoveObject(o[B]); }, {A, C}},
      {"removeObject first A", {A, B, A}, [](CCArray* a, CCObject** o) { a->removeObject(o[A]); }, {B, A}},
      {"removeLastObject", {A, B}, [](CCArray* a, CCObject**) { a->removeLastObject(); }, {A}},
      {"insertObject at 1", {A, C}, [](CCArray* a, CCObject** o) { a->insertObject(o[B], 1); }, {A, B, C}},
      {"insertObject at count", {A}, [](CCArray* a, CCObject** o) { a->insertObject(o[B], 1); }, {A, B}},
      {"reverseObjects 3", {A, B, C}, [](CCArray* a, CCObject**) { a->reverseObjects(); }, {C, B, A}},
      {"reverseObjects 1", {A}, [](CCArray* a, CCObject**) { a->reverseObjects(); }, {A}},
      {"reverseObjects 2", {A, B}, [](CCArray* a, CCObject**) { a->reverseObjects(); }, {B, A}},
      {"exchangeObject", {A, B, C}, [](CCArray* a, CCObject** o) { a->exchangeObject(o[A], o[C]); }, {C, B, A}},
      {"exchangeObject absent", {A, B}, [](CCArray* a, CCObject** o) { a->exchangeObject(o[A], o[C]); }, {A, B}},
      {"exchangeObjectAtIndex", {A, B, C}, [](CCArray* a, CCObject**) { a->exchangeObjectAtIndex(0, 1); }, {B, A, C}},
      {"replaceObjectAtIndex", {A, B}, [](CCArray* a, CCObject** o) { a->replaceObjectAtIndex(1, o[C]); }, {A, C}},
      {"replaceObjectAtIndex flag false", {A, B}, [](CCArray* a, CCObject** o) { a->replaceObjectAtIndex(0, o[C], false); }, {C, B}},
      {"removeObjectsInArray [A, A]", {A, B, A, C},
       [](CCArray* a, CCObject** o) {
         // The null ends the argument list. This array holds A twice and, being autoreleased,
         // keeps two references to it until the pop at the end of the row.
         CCArray* other = CCArray::create(o[A], o[A], nullptr);
         a->removeObjectsInArray(other);
       },
       {B, C}},
      {"removeObjectsInArray [A]", {A, B, A},
       [](CCArray* a, CCObject** o) { a->removeObjectsInArray(CCArray::createWithObject(o[A])); }, {B, A}},
      {"removeObjectsInArray itself", {A, B, A}, [](CCArray* a, CCObject**) { a->removeObjectsInArray(a); }, {}},
      {"addObjectsFromArray itself", {A, B}, [](CCArray* a, CCObject**) { a->addObjectsFromArray(a); }, {A, B, A, B}},
      {"removeAllObjects", {A, B, C}, [](CCArray* a, CCObject**) { a->removeAllObjects(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCArray* array = make(c.start);
    c.operation(array, m_objects);
    EXPECT_EQ(contents(array), c.expected);
    array->release();
    // Drains the arrays a row made through create, which hold references to the test objects until
    // then.
    CCPoolManager::sharedPoolManager()->pop();
  }
}

// With the flag false the array drops its entry without releasing it, so the reference it held
// passes to the caller, who has to release it.
TEST_F(CCArrayTest, RemoveWithoutReleaseHandsTheReferenceOver) {
  CCArray* array = make({A, B});
  array->removeObject(m_objects[A], false);
  // Two: the fixture's reference and the one the array gave up. The release that follows settles
  // the second.
  EXPECT_EQ(m_objects[A]->retainCount(), 2u);
  m_objects[A]->release();
  array->removeLastObject(false);
  EXPECT_EQ(m_objects[B]->retainCount(), 2u);
  m_objects[B]->release();
  array->release();
}

// The array holds two elements, so index 2 is the first one refused for access. Insertion accepts
// index 2, which appends, and is refused from 3 on. The index 0xffffffff would pass a check
// written as index + 1 <= count, because the sum wraps to 0.
TEST_F(CCArrayTest, OutOfRangeAndNullAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    std::function<void(CCArray*, CCObject*)> operation;
  };
  const Case cases[] = {
      {"objectAtIndex", [](CCArray* a, CCObject*) { EXPECT_EQ(a->objectAtIndex(2), nullptr); }},
      {"insertObject", [](CCArray* a, CCObject* o) { a->insertObject(o, 3); }},
      {"insertObject null", [](CCArray* a, CCObject*) { a->insertObject(nullptr, 0); }},
      {"addObject null", [](CCArray* a, CCObject*) { a->addObject(nullptr); }},
      {"removeObjectAtIndex", [](CCArray* a, CCObject*) { a->removeObjectAtIndex(2); }},
      {"fastRemoveObjectAtIndex", [](CCArray* a, CCObject*) { a->fastRemoveObjectAtIndex(0xffffffffu); }},
      {"exchangeObjectAtIndex", [](CCArray* a, CCObject*) { a->exchangeObjectAtIndex(0, 2); }},
      {"replaceObjectAtIndex", [](CCArray* a, CCObject* o) { a->replaceObjectAtIndex(2, o); }},
      {"replaceObjectAtIndex null", [](CCArray* a, CCObject*) { a->replaceObjectAtIndex(0, nullptr); }},
      {"addObjectsFromArray null", [](CCArray* a, CCObject*) { a->addObjectsFromArray(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCArray* array = make({A, B});
    // The capture spans the operation alone, so the text examined below is what that one call
    // logged.
    testing::internal::CaptureStdout();
    c.operation(array, m_objects[C]);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with start position 0 can match at the very beginning or not at all, which makes this
    // a prefix test.
    EXPECT_EQ(out.rfind("GX: CCArray::", 0), 0u) << out;
    // A refused call must leave the contents as they were.
    EXPECT_EQ(contents(array), (std::vector<int>{A, B}));
    array->release();
  }

  // On an empty array removeLastObject logs its own message, while lastObject and randomObject
  // answer null.
  CCArray* empty = new CCArray();
  testing::internal::CaptureStdout();
  empty->removeLastObject();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: CCArray::removeLastObject: array is empty\n");
  EXPECT_EQ(empty->lastObject(), nullptr);
  EXPECT_EQ(empty->randomObject(), nullptr);
  empty->release();
}

// ab is a prefix of abc, so comparing elements up to the shorter count would call them equal. Both
// directions are tried because either side can be the shorter one.
TEST_F(CCArrayTest, EqualityNeedsEqualCounts) {
  CCArray* empty = new CCArray();
  CCArray* ab = make({A, B});
  CCArray* abc = make({A, B, C});
  CCArray* ab2 = make({A, B});
  EXPECT_FALSE(empty->isEqualToArray(ab));
  EXPECT_FALSE(ab->isEqualToArray(abc));
  EXPECT_FALSE(abc->isEqualToArray(ab));  // would read past the shorter one
  EXPECT_FALSE(ab->isEqualToArray(nullptr));
  EXPECT_TRUE(ab->isEqualToArray(ab2));
  EXPECT_TRUE(empty->isEqualToArray(empty));
  for (CCArray* array : {empty, ab, abc, ab2}) {
    array->release();
  }
}

TEST_F(CCArrayTest, CreateVariantsAndQueries) {
  CCArray* array = CCArray::create(m_objects[A], m_objects[B], m_objects[A], nullptr);
  EXPECT_EQ(contents(array), (std::vector<int>{A, B, A}));
  EXPECT_EQ(array->indexOfObject(m_objects[B]), 1u);
  EXPECT_EQ(array->indexOfObject(m_objects[C]), kCCArrayNotFound);
  EXPECT_TRUE(array->containsObject(m_objects[A]));
  EXPECT_FALSE(array->containsObject(m_objects[C]));
  EXPECT_EQ(array->lastObject(), m_objects[A]);
  // Capacity counts reserved slots, not elements: three objects sit in room for four.
  EXPECT_EQ(array->capacity(), 4u);
  // A null first argument gives a null result, not an empty array.
  EXPECT_EQ(CCArray::create(nullptr, nullptr), nullptr);
  // A request for 0 is raised to one slot.
  EXPECT_EQ(CCArray::createWithCapacity(0)->capacity(), 1u);
  EXPECT_EQ(CCArray::createWithCapacity(8)->capacity(), 8u);
  // Found by the binding sweep: a script's capacity of 2^32 - 1 used to
  // exhaust memory. It reserves the limit; the array still grows past it.
  testing::internal::CaptureStdout();
  CCArray* huge = CCArray::createWithCapacity(0xffffffffu);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCArray: a capacity of 4294967295 is above what is reserved ahead, 1048576\n");
  EXPECT_EQ(huge->capacity(), CCArray::kMaxReservedCapacity);

  CCArray* reduced = CCArray::createWithCapacity(8);
  reduced->reduceMemoryFootprint();
  // With nothing stored, the eight slots shrink to one, the same minimum that a requested capacity
  // of 0 gets.
  EXPECT_EQ(reduced->capacity(), 1u);

  // The pick cannot be predicted, so membership is checked over many draws.
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(array->containsObject(array->randomObject()));
  }
  // The null-first create left no dangling pool entry behind.
  CCPoolManager::sharedPoolManager()->pop();
}

TEST_F(CCArrayTest, CopyHoldsNewCopiesOfTheElements) {
  // The second string has a zero byte in its middle and needs the explicit length 3; a copy made
  // through a C string would be cut to "t".
  CCArray* source = CCArray::create(CCString::create("one"), CCString::create(std::string("t\0o", 3)), nullptr);
  CCArray* copy = CCArray::createWithArray(source);
  ASSERT_EQ(copy->count(), 2u);
  for (unsigned int i = 0; i < 2; ++i) {
    EXPECT_NE(copy->objectAtIndex(i), source->objectAtIndex(i));
    EXPECT_TRUE(copy->objectAtIndex(i)->isEqual(source->objectAtIndex(i)));
    // The copied array is the sole owner of its elements, with no creation reference left over.
    EXPECT_EQ(copy->objectAtIndex(i)->retainCount(), 1u);
  }
  EXPECT_TRUE(copy->isEqualToArray(source));
  EXPECT_EQ(copy->retainCount(), 1u);
  // The one reference is pending in the pool, so the test does not release this copy itself.
  EXPECT_EQ(copy->getAutoreleaseCount(), 1u);
}

// An element that cannot be copied is left out altogether, not kept as a null slot, so the copy is
// shorter than its source and later elements move down.
TEST_F(CCArrayTest, CopySkipsElementsThatCannotBeCopied) {
  CCArray* source = CCArray::create(CCInteger::create(1), CCString::create("x"), nullptr);
  testing::internal::CaptureStdout();
  // Unlike createWithArray, copy() hands its caller a reference that must be released.
  CCObject* copy = source->copy();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: CCArray::copyWithZone: element 0 cannot be copied, left out\n");
  ASSERT_EQ(static_cast<CCArray*>(copy)->count(), 1u);
  copy->release();
}

}  // namespace
}  // namespace gx
