/*
 * Wraps a ccArray slot array with index and null checks, logging most refused calls. The slot
 * array exists from construction to destruction, so methods use m_data without testing it. Changes
 * go through the ccArray functions, while reads index the slots directly once the count has been
 * checked. The create functions hand out autoreleased arrays, whereas copyWithZone returns one
 * that the caller owns.
 */
#include "engine/core/CCArray.h"

#include <cstdarg>
#include <cstdlib>

#include "engine/core/PropertyListReader.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCArray::CCArray() : m_data(ccArrayNew(1)) {}

CCArray::~CCArray() { ccArrayFree(m_data); }

bool CCArray::init() { return initWithCapacity(1); }

bool CCArray::initWithCapacity(unsigned int capacity) {
  if (capacity > kMaxReservedCapacity) {
    CCLog("CCArray: a capacity of %u is above what is reserved ahead, %u", capacity, kMaxReservedCapacity);
    capacity = kMaxReservedCapacity;
  }
  // The old slot array is freed and a new one takes its place, so a pointer obtained from data()
  // earlier is no longer valid.
  ccArrayFree(m_data);
  m_data = ccArrayNew(capacity);
  return true;
}

CCArray* CCArray::create() {
  CCArray* array = new CCArray();
  array->init();
  array->autorelease();
  return array;
}

CCArray* CCArray::create(CCObject* object, ...) {
  CCArray* array = create();
  if (object == nullptr) {
    // Autoreleased already: the destructor takes it out of the pool.
    array->release();
    return nullptr;
  }
  array->addObject(object);
  va_list args;
  va_start(args, object);
  // Arguments are read until a null, so the list must end with one. A null object in the middle
  // ends the list early, and the objects after it are not added.
  for (CCObject* next = va_arg(args, CCObject*); next != nullptr; next = va_arg(args, CCObject*)) {
    array->addObject(next);
  }
  va_end(args);
  return array;
}

CCArray* CCArray::createWithCapacity(unsigned int capacity) {
  CCArray* array = new CCArray();
  array->initWithCapacity(capacity);
  array->autorelease();
  return array;
}

CCArray* CCArray::createWithObject(CCObject* object) {
  CCArray* array = createWithCapacity(1);
  array->addObject(object);
  return array;
}

CCArray* CCArray::createWithArray(CCArray* other) {
  if (other == nullptr) {
    CCLog("CCArray::createWithArray: no array to copy");
    return nullptr;
  }
  CCObject* copy = other->copy();
  // The copy comes with a reference of its own, which is handed to the autorelease pool.
  copy->autorelease();
  return static_cast<CCArray*>(copy);
}

CCArray* CCArray::createWithContentsOfFile(const std::string& fileName) {
  CCArray* array = PropertyListReader::newArray(fileName);
  array->autorelease();
  return array;
}

unsigned int CCArray::count() const { return m_data->count; }

unsigned int CCArray::capacity() const { return m_data->capacity; }

unsigned int CCArray::indexOfObject(const CCObject* object) const {
  return ccArrayGetIndexOfObject(m_data, object);
}

bool CCArray::containsObject(const CCObject* object) const {
  return ccArrayContainsObject(m_data, object);
}

// The index is unsigned, so a negative value from a caller arrives as a huge one and is refused by
// the same comparison. An empty array refuses every index. The operation name serves only the log
// line.
bool CCArray::checkIndex(unsigned int index, const char* operation) const {
  if (index < m_data->count) {
    return true;
  }
  CCLog("CCArray::%s: index %u out of range (count %u)", operation, index, m_data->count);
  return false;
}

CCObject* CCArray::objectAtIndex(unsigned int index) const {
  return checkIndex(index, "objectAtIndex") ? m_data->slots[index] : nullptr;
}

CCObject* CCArray::lastObject() const {
  return m_data->count > 0 ? m_data->slots[m_data->count - 1] : nullptr;
}

CCObject* CCArray::randomObject() const {
  if (m_data->count == 0) {
    return nullptr;
  }
  // Scales rand by 2 to the power -31. A result of 2147483647 rounds up to 2147483648 as a float
  // and gives exactly 1, which the next test folds to 0. With 10 elements, an r of 0.37 picks
  // index 3.
  float r = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
  if (r == 1.0f) {
    r = 0.0f;
  }
  unsigned int index = static_cast<unsigned int>(static_cast<float>(m_data->count) * r);
  // Rounding to float can still land on count for huge arrays.
  if (index >= m_data->count) {
    index = m_data->count - 1;
  }
  return m_data->slots[index];
}

bool CCArray::isEqualToArray(const CCArray* other) const {
  // Equal counts are established first, so the loop can index both slot arrays with the same i.
  // Two empty arrays are equal.
  if (other == nullptr || other->count() != count()) {
    return false;
  }
  for (unsigned int i = 0; i < m_data->count; ++i) {
    // The comparison is made by this array's elements, with the other's as arguments, and stops at
    // the first mismatch.
    if (!m_data->slots[i]->isEqual(other->m_data->slots[i])) {
      return false;
    }
  }
  return true;
}

void CCArray::addObject(CCObject* object) {
  if (object == nullptr) {
    CCLog("CCArray::addObject: null object not added");
    return;
  }
  ccArrayAppendObjectWithResize(m_data, object);
}

void CCArray::addObjectsFromArray(CCArray* other) {
  if (other == nullptr) {
    CCLog("CCArray::addObjectsFromArray: no array given");
    return;
  }
  ccArrayAppendAllWithResize(m_data, other->m_data);
}

void CCArray::insertObject(CCObject* object, unsigned int index) {
  if (object == nullptr) {
    CCLog("CCArray::insertObject: null object not inserted");
    return;
  }
  // An index equal to the count is allowed and appends.
  if (index > m_data->count) {
    CCLog("CCArray::insertObject: index %u out of range (count %u)", index, m_data->count);
    return;
  }
  ccArrayInsertObjectAtIndex(m_data, object, index);
}

void CCArray::removeLastObject(bool releaseObject) {
  // Tested first because count - 1 is unsigned and would wrap to 4294967295 on an empty array.
  if (m_data->count == 0) {
    CCLog("CCArray::removeLastObject: array is empty");
    return;
  }
  ccArrayRemoveObjectAtIndex(m_data, m_data->count - 1, releaseObject);
}

void CCArray::removeObject(CCObject* object, bool releaseObject) {
  ccArrayRemoveFirst(m_data, object, releaseObject);
}

void CCArray::removeObjectAtIndex(unsigned int index, bool releaseObject) {
  if (checkIndex(index, "removeObjectAtIndex")) {
    ccArrayRemoveObjectAtIndex(m_data, index, releaseObject);
  }
}

void CCArray::removeObjectsInArray(CCArray* other) {
  if (other == nullptr) {
    CCLog("CCArray::removeObjectsInArray: no array given");
    return;
  }
  // Given itself, the removal would walk the same list it is shrinking, so this case empties the
  // array directly.
  if (other == this) {
    removeAllObjects();
    return;
  }
  ccArrayRemoveEach(m_data, other->m_data);
}

void CCArray::removeAllObjects() { ccArrayRemoveAllObjects(m_data); }

// Order is not kept: removing B from A, B, C, D leaves A, D, C.
void CCArray::fastRemoveObject(CCObject* object) { ccArrayFastRemoveFirst(m_data, object); }

void CCArray::fastRemoveObjectAtIndex(unsigned int index) {
  if (checkIndex(index, "fastRemoveObjectAtIndex")) {
    ccArrayFastRemoveAtIndex(m_data, index);
  }
}

// Both objects are looked up by identity before anything moves, so a missing one leaves the array
// unchanged, without a log line.
void CCArray::exchangeObject(CCObject* object1, CCObject* object2) {
  const unsigned int index1 = ccArrayGetIndexOfObject(m_data, object1);
  const unsigned int index2 = ccArrayGetIndexOfObject(m_data, object2);
  if (index1 != kCCArrayNotFound && index2 != kCCArrayNotFound) {
    ccArraySwapIndexes(m_data, index1, index2);
  }
}

void CCArray::exchangeObjectAtIndex(unsigned int index1, unsigned int index2) {
  // The second index is checked only when the first is valid, so two bad indexes give one log
  // line.
  if (checkIndex(index1, "exchangeObjectAtIndex") && checkIndex(index2, "exchangeObjectAtIndex")) {
    ccArraySwapIndexes(m_data, index1, index2);
  }
}

void CCArray::replaceObjectAtIndex(unsigned int index, CCObject* object, bool) {
  if (object == nullptr) {
    CCLog("CCArray::replaceObjectAtIndex: null object not stored");
    return;
  }
  if (checkIndex(index, "replaceObjectAtIndex")) {
    // Inserting before removing means the new object is held before the old one is released, so
    // replacing an element with itself does not destroy it. With A, B, C and index 1, the insert
    // gives A, X, B, C, and removing index 2 leaves A, X, C. The array briefly holds one element
    // more, so a full one may grow.
    ccArrayInsertObjectAtIndex(m_data, object, index);
    ccArrayRemoveObjectAtIndex(m_data, index + 1, true);
  }
}

void CCArray::reverseObjects() {
  const unsigned int count = m_data->count;
  // Swaps pairs from the ends inward: with 5 elements, 0 with 4 and 1 with 3, leaving 2 in place.
  // Counts of 0 and 1 need no swap.
  for (unsigned int i = 0; i < count / 2; ++i) {
    ccArraySwapIndexes(m_data, i, count - 1 - i);
  }
}

void CCArray::reduceMemoryFootprint() { ccArrayShrinkToCount(m_data); }

// Copies the elements too, so changing an element of the copy does not touch the original's. The
// result can be shorter than the source, and then later elements move to lower indexes.
CCObject* CCArray::copyWithZone(CCZone*) {
  CCArray* copy = new CCArray();
  copy->initWithCapacity(m_data->count > 0 ? m_data->count : 1);
  for (unsigned int i = 0; i < m_data->count; ++i) {
    CCObject* element = m_data->slots[i];
    // A null slot ends the copy instead of being skipped like an element that cannot be copied.
    if (element == nullptr) {
      break;
    }
    CCObject* elementCopy = element->copy();
    if (elementCopy == nullptr) {
      CCLog("CCArray::copyWithZone: element %u cannot be copied, left out", i);
      continue;
    }
    copy->addObject(elementCopy);
    // The new array took its own reference in addObject, so the one that came from copy is given
    // up here; otherwise the element would outlive the array.
    elementCopy->release();
  }
  return copy;
}

}  // namespace gx
