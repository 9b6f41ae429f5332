/*
 * Holds the records of one object layer, which the map parser fills in, and answers lookups by
 * name. The constructor creates both containers, so they can be filled at once, and lookups give
 * null for a null name or an absent container.
 */
#include "engine/nodes/CCTMXObjectGroup.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCString.h"

namespace gx {

CCTMXObjectGroup::CCTMXObjectGroup()
    : m_properties(new CCDictionary()), m_objects(new CCArray()) {
  m_objects->initWithCapacity(4);
}

CCTMXObjectGroup::~CCTMXObjectGroup() {
  if (m_objects) m_objects->release();
  if (m_properties) m_properties->release();
}

void CCTMXObjectGroup::setProperties(CCDictionary* properties) {
  // Retaining first keeps the dictionary alive when the one already held is set again.
  if (properties) properties->retain();
  if (m_properties) m_properties->release();
  m_properties = properties;
}

void CCTMXObjectGroup::setObjects(CCArray* objects) {
  if (objects) objects->retain();
  if (m_objects) m_objects->release();
  m_objects = objects;
}

CCString* CCTMXObjectGroup::propertyNamed(const char* name) {
  if (!m_properties || !name) return nullptr;
  return dynamic_cast<CCString*>(m_properties->objectForKey(std::string(name)));
}

CCDictionary* CCTMXObjectGroup::objectNamed(const char* name) {
  if (!m_objects || !name) return nullptr;
  for (unsigned int i = 0; i < m_objects->count(); ++i) {
    auto* object = dynamic_cast<CCDictionary*>(m_objects->objectAtIndex(i));
    if (!object) break;
    auto* objectName = dynamic_cast<CCString*>(object->objectForKey(std::string("name")));
    // Objects without a string name are passed over, and among equal names the first added is
    // found.
    if (objectName && objectName->compare(name) == 0) return object;
  }
  return nullptr;
}

}  // namespace gx
