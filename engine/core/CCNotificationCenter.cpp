#include "engine/core/CCNotificationCenter.h"

#include <cstring>

#include "engine/core/CCArray.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

namespace {
CCNotificationCenter* s_sharedCenter = nullptr;

CCNotificationObserver* observerAt(CCArray* observers, unsigned int index) {
  return static_cast<CCNotificationObserver*>(observers->objectAtIndex(index));
}
}  // namespace

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector,
                                               const char* name, CCObject* object)
    : m_target(target), m_selector(selector), m_object(object) {
  const size_t length = name ? std::strlen(name) : 0;
  m_name = new char[length + 1]();
  if (name) std::memcpy(m_name, name, length);
}

CCNotificationObserver::~CCNotificationObserver() { delete[] m_name; }

void CCNotificationObserver::performSelector(CCObject* object) {
  if (!m_target || !m_selector) return;
  (m_target->*m_selector)(object ? object : m_object);
}

CCNotificationCenter::CCNotificationCenter() {
  m_observers = new CCArray();
  m_observers->initWithCapacity(3);
}

CCNotificationCenter::~CCNotificationCenter() {
  unregisterScriptObserver();
  // A post under way may still hold the observers: none may call out now.
  for (unsigned int i = 0; i < m_observers->count(); ++i) observerAt(m_observers, i)->forgetTarget();
  m_observers->release();
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter() {
  if (!s_sharedCenter) s_sharedCenter = new CCNotificationCenter();
  return s_sharedCenter;
}

void CCNotificationCenter::purgeNotificationCenter() {
  CCNotificationCenter* center = s_sharedCenter;
  s_sharedCenter = nullptr;
  if (center) center->release();
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                       CCObject* object) {
  if (!name) return;
  for (unsigned int i = 0; i < m_observers->count(); ++i) {
    CCNotificationObserver* observer = observerAt(m_observers, i);
    if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) return;
  }
  auto* observer = new CCNotificationObserver(target, selector, name, object);
  m_observers->addObject(observer);
  observer->release();
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name) {
  if (!name) return;
  for (unsigned int i = 0; i < m_observers->count(); ++i) {
    CCNotificationObserver* observer = observerAt(m_observers, i);
    if (observer->getTarget() == target && std::strcmp(observer->getName(), name) == 0) {
      observer->forgetTarget();
      m_observers->removeObjectAtIndex(i);
      return;
    }
  }
}

void CCNotificationCenter::registerScriptObserver(int handler) {
  unregisterScriptObserver();
  m_scriptHandler = handler;
}

void CCNotificationCenter::unregisterScriptObserver() {
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
      engine->releaseScriptHandler(m_scriptHandler);
    }
  }
  m_scriptHandler = 0;
}

void CCNotificationCenter::postNotification(const char* name) { postNotification(name, nullptr); }

void CCNotificationCenter::postNotification(const char* name, CCObject* object) {
  if (!name) return;
  // The callbacks may add or remove observers, or purge this centre: walk a
  // copy that holds the observers, and keep the centre alive until the end.
  retain();
  auto* observers = new CCArray();
  observers->initWithCapacity(m_observers->capacity());
  observers->addObjectsFromArray(m_observers);
  for (unsigned int i = 0; i < observers->count(); ++i) {
    CCNotificationObserver* observer = observerAt(observers, i);
    if (std::strcmp(observer->getName(), name) != 0) continue;
    if (observer->getObject() == object || !observer->getObject() || !object) {
      observer->performSelector(object);
    }
  }
  observers->release();
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
      engine->fireNotificationEvent(this, name);
    }
  }
  release();
}

}  // namespace gx
