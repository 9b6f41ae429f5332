/*
 * Keeps an ordered list of untyped pointers in one heap block, without owning what they point to.
 * At least one slot stays free between calls: a push writes first and grows afterwards, while an
 * insertion grows beforehand.
 */
#include "engine/core/ccCArray.h"

#include <cstdlib>
#include <cstring>

namespace gx {

namespace {

void doubleCapacity(ccCArray* array) {
  array->capacity *= 2;
  array->slots = static_cast<void**>(std::realloc(array->slots, array->capacity * sizeof(void*)));
}

}  // namespace

ccCArray* ccCArrayNew(unsigned int capacity) {
  if (capacity == 0) {
    capacity = 1;
  }
  ccCArray* array = new ccCArray;
  array->capacity = capacity;
  array->slots = static_cast<void**>(std::malloc(capacity * sizeof(void*)));
  return array;
}

void ccCArrayFree(ccCArray* array) {
  if (array == nullptr) {
    return;
  }
  array->count = 0;
  std::free(array->slots);
  delete array;
}

void ccCArrayClear(ccCArray* array) { array->count = 0; }

bool ccCArrayContains(const ccCArray* array, const void* value) {
  for (unsigned int i = 0; i < array->count; ++i) {
    if (array->slots[i] == value) {
      return true;
    }
  }
  return false;
}

void ccCArrayInsertValueAtIndex(ccCArray* array, void* value, unsigned int index) {
  // Counts the new value and the slot that must stay free: with capacity 4 and count 3 it grows to
  // 8, though the value alone would fit.
  if (array->count + 1 >= array->capacity) {
    doubleCapacity(array);
  }
  if (index < array->count) {
    std::memmove(array->slots + index + 1, array->slots + index,
                 (array->count - index) * sizeof(void*));
  }
  ++array->count;
  array->slots[index] = value;
}

void ccCArrayPushValue(ccCArray* array, void* value) {
  array->slots[array->count++] = value;
  // With capacity 4, the fourth push fills the block and doubles it to 8, so the next push can
  // write unchecked.
  if (array->count >= array->capacity) {
    doubleCapacity(array);
  }
}

void ccCArrayRemoveValueAtIndex(ccCArray* array, unsigned int index) {
  // Lowered first, so `count - index` is the number of values behind the removed one.
  --array->count;
  std::memmove(array->slots + index, array->slots + index + 1,
               (array->count - index) * sizeof(void*));
}

void ccCArrayRemoveFirstValue(ccCArray* array, const void* value) {
  for (unsigned int i = 0; i < array->count; ++i) {
    if (array->slots[i] == value) {
      ccCArrayRemoveValueAtIndex(array, i);
      return;
    }
  }
}

}  // namespace gx
