#pragma once

namespace gx {

class CCObject;

/// The object slot array: a growable array of object references in which
/// every slot in use holds one reference. Capacity is never below 1 and grows
/// by doubling. These functions check neither indexes nor nulls: callers keep
/// indexes in range, store no null and reserve room (`ccArrayReserveExtra`)
/// before the plain appends.
///
/// A removal moves the shorter side of the array, so taking the first or the
/// last object costs the same however many there are: removals near the
/// front leave free slots before `slots` (`front` of them), which the next
/// reserve that needs them takes back. `slots` may move at any removal.
struct ccArray {
  unsigned int count = 0;
  /// Slots allocated, `front` of them before `slots`.
  unsigned int capacity = 0;
  CCObject** slots = nullptr;
  unsigned int front = 0;
};

/// The index `ccArrayGetIndexOfObject` gives for an absent object.
constexpr unsigned int kCCArrayNotFound = 0xffffffffu;

/// A new array of the given capacity (0 gives 1), empty, slots zeroed.
ccArray* ccArrayNew(unsigned int capacity);
/// Releases every object, frees the array and nulls the caller's reference;
/// nothing for null.
void ccArrayFree(ccArray*& array);
/// Releases every object, from the last to the first; the capacity stays.
void ccArrayRemoveAllObjects(ccArray* array);
void ccArrayDoubleCapacity(ccArray* array);
/// Doubles the capacity until there is room for `extra` more objects.
void ccArrayReserveExtra(ccArray* array, unsigned int extra);
/// Shrinks the capacity to the count (1 when empty).
void ccArrayShrinkToCount(ccArray* array);
/// Index of the first slot holding this very object, or kCCArrayNotFound.
unsigned int ccArrayGetIndexOfObject(const ccArray* array, const CCObject* object);
bool ccArrayContainsObject(const ccArray* array, const CCObject* object);
/// Retains and appends the object; the caller has reserved room.
void ccArrayAppendObject(ccArray* array, CCObject* object);
void ccArrayAppendObjectWithResize(ccArray* array, CCObject* object);
/// Appends (retaining) every object of `other` in order; room is reserved.
void ccArrayAppendAll(ccArray* array, const ccArray* other);
void ccArrayAppendAllWithResize(ccArray* array, const ccArray* other);
/// Retains the object and stores it at `index` (at most count), moving the
/// later slots up; grows when needed.
void ccArrayInsertObjectAtIndex(ccArray* array, CCObject* object, unsigned int index);
/// Exchanges two slots; no reference changes.
void ccArraySwapIndexes(ccArray* array, unsigned int index1, unsigned int index2);
/// Removes the slot, keeping order; releases its object when `releaseObject`
/// is true (otherwise the caller takes the reference over).
void ccArrayRemoveObjectAtIndex(ccArray* array, unsigned int index, bool releaseObject = true);
/// Releases the slot's object and moves the last object into the slot.
void ccArrayFastRemoveAtIndex(ccArray* array, unsigned int index);
/// `ccArrayFastRemoveAtIndex` on the first slot holding the object, if any.
void ccArrayFastRemoveFirst(ccArray* array, CCObject* object);
/// `ccArrayRemoveObjectAtIndex` on the first slot holding the object, if any.
void ccArrayRemoveFirst(ccArray* array, CCObject* object, bool releaseObject = true);
/// Removes (releasing) one occurrence per occurrence in `other`, in its order.
void ccArrayRemoveEach(ccArray* array, const ccArray* other);

}  // namespace gx
