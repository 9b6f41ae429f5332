/*
 * Keeps an ordered list of retained object pointers in one heap block whose live slots may begin
 * `front` places in. Removals near the front advance `slots` rather than move the longer tail, and
 * takeBackFront later closes that gap. The plain appends write without a check, so the resizing
 * variants reserve room first and then call them.
 */
#include "engine/core/ccArray.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/CCObject.h"

namespace gx {

namespace {

// Moves the objects back to the start of the allocation.
void takeBackFront(ccArray* array) {
  if (array->front == 0) {
    return;
  }
  CCObject** start = array->slots - array->front;
  // The two ranges can overlap: with front 2 and count 3, slots 2 to 4 of the block move to 0 to
  // 2.
  std::memmove(start, array->slots, array->count * sizeof(CCObject*));
  array->slots = start;
  array->front = 0;
}

void resize(ccArray* array, unsigned int capacity) {
  // realloc accepts only the pointer the block began with, so the front gap must be closed first.
  takeBackFront(array);
  array->slots = static_cast<CCObject**>(std::realloc(array->slots, capacity * sizeof(CCObject*)));
  array->capacity = capacity;
}

}  // namespace

ccArray* ccArrayNew(unsigned int capacity) {
  if (capacity == 0) {
    capacity = 1;
  }
  ccArray* array = new ccArray;
  array->capacity = capacity;
  array->slots = static_cast<CCObject**>(std::calloc(capacity, sizeof(CCObject*)));
  return array;
}

void ccArrayFree(ccArray*& array) {
  if (array == nullptr) {
    return;
  }
  ccArrayRemoveAllObjects(array);
  std::free(array->slots - array->front);
  delete array;
  array = nullptr;
}

void ccArrayRemoveAllObjects(ccArray* array) {
  while (array->count > 0) {
    // The count drops before the release, so a destructor that looks at this array no longer finds
    // the dying object in it.
    array->slots[--array->count]->release();
  }
  takeBackFront(array);
}

void ccArrayDoubleCapacity(ccArray* array) { resize(array, array->capacity * 2); }

void ccArrayReserveExtra(ccArray* array, unsigned int extra) {
  unsigned int capacity = array->capacity;
  // With capacity 4, count 4 and 5 extra, the capacity goes to 8 and then 16.
  while (capacity < array->count + extra) {
    capacity *= 2;
  }
  if (capacity != array->capacity) {
    resize(array, capacity);
  } else if (array->front + array->count + extra > capacity) {
    // The capacity is enough in total, but the gap takes part of it: with capacity 8, front 3,
    // count 5 and one extra, 9 exceeds 8, so the objects move back without a reallocation.
    takeBackFront(array);
  }
}

void ccArrayShrinkToCount(ccArray* array) {
  if (array->capacity > array->count && !(array->count == 0 && array->capacity == 1)) {
    resize(array, array->count == 0 ? 1 : array->count);
  }
}

unsigned int ccArrayGetIndexOfObject(const ccArray* array, const CCObject* object) {
  for (unsigned int i = 0; i < array->count; ++i) {
    if (array->slots[i] == object) {
      return i;
    }
  }
  return kCCArrayNotFound;
}

bool ccArrayContainsObject(const ccArray* array, const CCObject* object) {
  return ccArrayGetIndexOfObject(array, object) != kCCArrayNotFound;
}

void ccArrayAppendObject(ccArray* array, CCObject* object) {
  object->retain();
  array->slots[array->count++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* array, CCObject* object) {
  ccArrayReserveExtra(array, 1);
  ccArrayAppendObject(array, object);
}

void ccArrayAppendAll(ccArray* array, const ccArray* other) {
  // Read the count first: `other` may be `array` itself.
  const unsigned int otherCount = other->count;
  for (unsigned int i = 0; i < otherCount; ++i) {
    ccArrayAppendObject(array, other->slots[i]);
  }
}

void ccArrayAppendAllWithResize(ccArray* array, const ccArray* other) {
  // When `other` is `array` itself, ccArrayAppendAll reads its slots pointer after this resize, so
  // it sees the moved block.
  ccArrayReserveExtra(array, other->count);
  ccArrayAppendAll(array, other);
}

void ccArrayInsertObjectAtIndex(ccArray* array, CCObject* object, unsigned int index) {
  ccArrayReserveExtra(array, 1);
  if (index < array->count) {
    std::memmove(array->slots + index + 1, array->slots + index,
                 (array->count - index) * sizeof(CCObject*));
  }
  object->retain();
  array->slots[index] = object;
  ++array->count;
}

void ccArraySwapIndexes(ccArray* array, unsigned int index1, unsigned int index2) {
  CCObject* object = array->slots[index1];
  array->slots[index1] = array->slots[index2];
  array->slots[index2] = object;
}

void ccArrayRemoveObjectAtIndex(ccArray* array, unsigned int index, bool releaseObject) {
  CCObject* object = array->slots[index];
  --array->count;
  // With the count already lowered, `index` objects lie before the hole and `count - index` after
  // it. Removing index 1 of 5 compares 1 with 3 and shifts one pointer up; removing index 2
  // compares 2 with 2 and shifts two down.
  if (index < array->count - index) {
    std::memmove(array->slots + 1, array->slots, index * sizeof(CCObject*));
    ++array->slots;
    ++array->front;
  } else {
    std::memmove(array->slots + index, array->slots + index + 1,
                 (array->count - index) * sizeof(CCObject*));
  }
  // Release last: the object's destructor may look at this array.
  if (releaseObject && object != nullptr) {
    object->release();
  }
}

void ccArrayFastRemoveAtIndex(ccArray* array, unsigned int index) {
  CCObject* object = array->slots[index];
  const unsigned int last = --array->count;
  // Constant time, but the order is lost; for the last slot this is a harmless self-assignment.
  array->slots[index] = array->slots[last];
  if (object != nullptr) {
    object->release();
  }
}

void ccArrayFastRemoveFirst(ccArray* array, CCObject* object) {
  const unsigned int index = ccArrayGetIndexOfObject(array, object);
  if (index != kCCArrayNotFound) {
    ccArrayFastRemoveAtIndex(array, index);
  }
}

void ccArrayRemoveFirst(ccArray* array, CCObject* object, bool releaseObject) {
  const unsigned int index = ccArrayGetIndexOfObject(array, object);
  if (index != kCCArrayNotFound) {
    ccArrayRemoveObjectAtIndex(array, index, releaseObject);
  }
}

void ccArrayRemoveEach(ccArray* array, const ccArray* other) {
  for (unsigned int i = 0; i < other->count; ++i) {
    ccArrayRemoveFirst(array, other->slots[i], true);
  }
}

}  // namespace gx
