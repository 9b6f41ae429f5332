#pragma once

#include <string>

#include "engine/core/CCObject.h"
#include "engine/core/ccArray.h"

namespace gx {

/// The engine's ordered object container, passed between subsystems and to
/// scripts. Every element holds one reference. Unlike the slot array it wraps,
/// every operation checks its indexes and objects: an index out of range or a
/// null object gives a null result or no change, with one log line.
/// Release flags default to true: the removed object is released; false hands
/// the array's reference to the caller.
class CCArray : public CCObject {
 public:
  /// An empty array of capacity 1.
  CCArray();
  /// Releases every element, from the last to the first.
  ~CCArray() override;

  /// Empties the array (releasing every element), capacity 1; true.
  bool init();
  /// The largest capacity reserved ahead (8 MB of slots): a larger one,
  /// which a script can ask for, reserves this much and the array grows
  /// past it as needed.
  static constexpr unsigned int kMaxReservedCapacity = 1u << 20;

  /// Empties the array, capacity `capacity` (0 gives 1, above
  /// kMaxReservedCapacity gives that, logged); true.
  bool initWithCapacity(unsigned int capacity);

  /// A new empty array, autoreleased.
  static CCArray* create();
  /// A new array holding the given objects, up to the terminating null,
  /// autoreleased; null when the first object is null.
  static CCArray* create(CCObject* object, ...) __attribute__((sentinel));
  static CCArray* createWithCapacity(unsigned int capacity);
  static CCArray* createWithObject(CCObject* object);
  /// A copy of `other` (new copies of its elements), autoreleased.
  static CCArray* createWithArray(CCArray* other);
  /// The array of a property-list file (see PropertyListReader),
  /// autoreleased. A missing or malformed file gives an empty array (logged),
  /// never null.
  static CCArray* createWithContentsOfFile(const std::string& fileName);

  unsigned int count() const;
  unsigned int capacity() const;
  /// Index of this very object (identity), or kCCArrayNotFound.
  unsigned int indexOfObject(const CCObject* object) const;
  bool containsObject(const CCObject* object) const;
  /// The element at `index`; null (logged) when out of range.
  CCObject* objectAtIndex(unsigned int index) const;
  /// The last element, or null when empty.
  CCObject* lastObject() const;
  /// A uniformly chosen element (from `rand`), or null when empty.
  CCObject* randomObject() const;
  /// True when both arrays have the same count and their elements are
  /// pairwise `isEqual`.
  bool isEqualToArray(const CCArray* other) const;

  void addObject(CCObject* object);
  void addObjectsFromArray(CCArray* other);
  /// Inserts at `index` (at most count).
  void insertObject(CCObject* object, unsigned int index);

  void removeLastObject(bool releaseObject = true);
  /// Removes the first occurrence of this very object, if any.
  void removeObject(CCObject* object, bool releaseObject = true);
  void removeObjectAtIndex(unsigned int index, bool releaseObject = true);
  /// Removes one occurrence per occurrence in `other`.
  void removeObjectsInArray(CCArray* other);
  /// Releases every element; the capacity stays.
  void removeAllObjects();
  /// Removes (releasing) and moves the last element into the gap.
  void fastRemoveObject(CCObject* object);
  void fastRemoveObjectAtIndex(unsigned int index);

  /// Swaps the first occurrences of both objects when both are present.
  void exchangeObject(CCObject* object1, CCObject* object2);
  void exchangeObjectAtIndex(unsigned int index1, unsigned int index2);
  /// Puts `object` in place of the element at `index`, which is always
  /// released (the flag is accepted for scripts and has no effect).
  void replaceObjectAtIndex(unsigned int index, CCObject* object, bool releaseObject = true);
  void reverseObjects();
  /// Shrinks the capacity to the count (1 when empty).
  void reduceMemoryFootprint();

  /// A new array (one reference, not autoreleased) holding a copy of every
  /// element in order. An element that cannot be copied is left out, logged.
  CCObject* copyWithZone(CCZone* zone) override;

  /// The slot array behind the array, for the engine's own tight loops.
  ccArray* data() const { return m_data; }

 private:
  bool checkIndex(unsigned int index, const char* operation) const;

  ccArray* m_data = nullptr;
};

}  // namespace gx
