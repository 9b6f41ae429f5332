#pragma once

namespace gx {

/// The value slot array: a growable array of opaque pointer-sized values that
/// it neither retains nor releases (handler lists, bookkeeping). Capacity is
/// never below 1 and grows by doubling. No index checks: callers keep indexes
/// in range.
struct ccCArray {
  unsigned int count = 0;
  unsigned int capacity = 0;
  void** slots = nullptr;
};

/// A new array of the given capacity (0 gives 1), empty.
ccCArray* ccCArrayNew(unsigned int capacity);
/// Frees the array; nothing for null. The caller's pointer is left as is.
void ccCArrayFree(ccCArray* array);
/// Empties the array; the capacity stays.
void ccCArrayClear(ccCArray* array);
bool ccCArrayContains(const ccCArray* array, const void* value);
/// Stores the value at `index` (at most count), moving the later slots up.
void ccCArrayInsertValueAtIndex(ccCArray* array, void* value, unsigned int index);
/// Appends the value; a free slot always remains afterwards.
void ccCArrayPushValue(ccCArray* array, void* value);
/// Removes the slot, keeping order.
void ccCArrayRemoveValueAtIndex(ccCArray* array, unsigned int index);
/// Removes the first slot holding the value, if any.
void ccCArrayRemoveFirstValue(ccCArray* array, const void* value);

}  // namespace gx
