/*
 * Keeps pending references in an array, with the number of entries mirrored in the object's
 * m_autoreleaseCount, which addObject raises and clear lowers.
 */
#include "engine/core/CCAutoreleasePool.h"

#include "engine/core/CCArray.h"

namespace gx {

CCAutoreleasePool::CCAutoreleasePool() : m_managedObjects(new CCArray()) {}

CCAutoreleasePool::~CCAutoreleasePool() { m_managedObjects->release(); }

void CCAutoreleasePool::addObject(CCObject* object) {
  m_managedObjects->addObject(object);
  ++object->m_autoreleaseCount;
  // The array's reference replaces the caller's, so this must follow the append; released first,
  // the object could be destroyed.
  object->release();
}

void CCAutoreleasePool::removeObject(CCObject* object) {
  removeEntries(object, object->m_autoreleaseCount);
}

unsigned int CCAutoreleasePool::removeEntries(CCObject* object, unsigned int limit) {
  unsigned int removed = 0;
  while (removed < limit && m_managedObjects->containsObject(object)) {
    m_managedObjects->removeObject(object, false);
    ++removed;
  }
  return removed;
}

void CCAutoreleasePool::clear() {
  ccArray* data = m_managedObjects->data();
  if (data->count == 0) {
    return;
  }
  // The counts drop before the array lets go, since that may destroy the objects; one standing
  // twice loses 2.
  for (unsigned int i = data->count; i > 0; --i) {
    --data->slots[i - 1]->m_autoreleaseCount;
  }
  m_managedObjects->removeAllObjects();
}

unsigned int CCAutoreleasePool::count() const { return m_managedObjects->count(); }

}  // namespace gx
