/*
 * Counts references and deletes an object when its last one is given up; ids and the live count
 * come from two process-wide counters. Destruction also clears what others still hold about the
 * object, first in the autorelease pools and then in the script engine. Each of these steps is
 * skipped when the object's own count or script id is 0.
 */
#include "engine/core/CCObject.h"

#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

namespace {
unsigned int s_lastObjectId = 0;
unsigned int s_liveObjectCount = 0;
}  // namespace

CCObject::CCObject() : m_objectId(++s_lastObjectId) { ++s_liveObjectCount; }

CCObject::~CCObject() {
  --s_liveObjectCount;
  if (m_autoreleaseCount != 0) {
    // Asks for the existing manager, so that destroying an object never creates one.
    if (CCPoolManager* manager = CCPoolManager::existingPoolManager()) {
      manager->removeObject(this);
    }
  }
  if (m_scriptId != 0) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
      engine->releaseScriptObject(this);
    }
  }
}

bool CCObject::isEqual(const CCObject* object) const { return this == object; }

void CCObject::update(float) {}

void CCObject::scheduledUpdate(float dt) { update(dt); }

void CCObject::setOpacity(unsigned char) {}

void CCObject::retain() { ++m_referenceCount; }

void CCObject::release() {
  if (--m_referenceCount == 0) {
    // Needs an object made with new. A caller without another reference must not touch the object
    // after this.
    delete this;
  }
}

CCObject* CCObject::autorelease() {
  CCPoolManager::sharedPoolManager()->addObject(this);
  return this;
}

CCObject* CCObject::copy() { return copyWithZone(nullptr); }

bool CCObject::isSingleReference() const { return m_referenceCount == 1; }

unsigned int CCObject::retainCount() const { return m_referenceCount; }

unsigned int CCObject::getAutoreleaseCount() const { return m_autoreleaseCount; }

unsigned int CCObject::getObjectId() const { return m_objectId; }

int CCObject::getScriptId() const { return m_scriptId; }

int* CCObject::getScriptIdAddress() { return &m_scriptId; }

unsigned int CCObject::liveObjectCount() { return s_liveObjectCount; }

}  // namespace gx
