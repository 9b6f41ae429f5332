/*
 * Keeps the observers in a list in registration order, which posts walk, and beside it a hash
 * table from target and name to a place in that list, which adding and removing use. The table's
 * keys borrow the name stored inside the observer, so an entry must leave the table before its
 * observer is released. A post calls through a retained copy of the list, so callbacks can change
 * the list itself. The script handler is kept apart from the observers.
 */
#include "engine/core/CCNotificationCenter.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"

namespace gx {

namespace {
CCNotificationCenter* s_sharedCenter = nullptr;
}  // namespace

CCNotificationObserver::CCNotificationObserver(CCObject* target, SEL_CallFuncO selector,
                                               const char* name, CCObject* object)
    : m_target(target), m_selector(selector), m_object(object) {
  const size_t length = name ? std::strlen(name) : 0;
  // The buffer is one byte longer than the name and zeroed, so the copy below needs no terminator
  // of its own and a null name becomes an empty string.
  m_name = new char[length + 1]();
  if (name) std::memcpy(m_name, name, length);
}

CCNotificationObserver::~CCNotificationObserver() { delete[] m_name; }

void CCNotificationObserver::performSelector(CCObject* object) {
  if (!m_target || !m_selector) return;
  (m_target->*m_selector)(object ? object : m_object);
}

size_t CCNotificationCenter::ObserverKeyHash::operator()(const ObserverKey& key) const {
  // Hashes the text and not the pointer, so a caller's own buffer finds an entry whose key points
  // into the observer.
  return std::hash<std::string_view>()(key.name) ^ (std::hash<CCObject*>()(key.target) * 31);
}

bool CCNotificationCenter::ObserverKeyEqual::operator()(const ObserverKey& a,
                                                        const ObserverKey& b) const {
  return a.target == b.target && std::strcmp(a.name, b.name) == 0;
}

CCNotificationCenter::CCNotificationCenter() = default;

CCNotificationCenter::~CCNotificationCenter() {
  unregisterScriptObserver();
  // A post under way may still hold the observers: none may call out now.
  m_places.clear();
  for (CCNotificationObserver* observer : m_observers) {
    observer->forgetTarget();
    observer->release();
  }
}

CCNotificationCenter* CCNotificationCenter::sharedNotificationCenter() {
  if (!s_sharedCenter) s_sharedCenter = new CCNotificationCenter();
  return s_sharedCenter;
}

void CCNotificationCenter::purgeNotificationCenter() {
  CCNotificationCenter* center = s_sharedCenter;
  // Cleared before the release, so code run by the destructor that asks for the shared centre does
  // not get the one being destroyed.
  s_sharedCenter = nullptr;
  if (center) center->release();
}

void CCNotificationCenter::addObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                                       CCObject* object) {
  if (!name || m_places.count(ObserverKey{target, name})) return;
  auto* observer = new CCNotificationObserver(target, selector, name, object);
  m_observers.push_back(observer);
  // The key takes the observer's copy of the name, since the caller's may not outlive this call.
  m_places.emplace(ObserverKey{target, observer->getName()}, std::prev(m_observers.end()));
}

void CCNotificationCenter::removeObserver(CCObject* target, const char* name) {
  if (!name) return;
  auto place = m_places.find(ObserverKey{target, name});
  if (place == m_places.end()) return;
  ObserverList::iterator entry = place->second;
  m_places.erase(place);
  CCNotificationObserver* observer = *entry;
  m_observers.erase(entry);
  observer->forgetTarget();
  observer->release();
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
  std::vector<CCNotificationObserver*> observers(m_observers.begin(), m_observers.end());
  for (CCNotificationObserver* observer : observers) observer->retain();
  for (CCNotificationObserver* observer : observers) {
    if (std::strcmp(observer->getName(), name) != 0) continue;
    // For an observer with object A, a post from B is skipped, while a post with null passes and
    // performSelector then hands over A.
    if (observer->getObject() == object || !observer->getObject() || !object) {
      observer->performSelector(object);
    }
  }
  for (auto it = observers.rbegin(); it != observers.rend(); ++it) (*it)->release();
  // Read only now, so a handler registered or removed by a callback above already counts for this
  // post.
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = CCScriptEngineManager::sharedManager()->getScriptEngine()) {
      engine->fireNotificationEvent(this, name);
    }
  }
  release();
}

}  // namespace gx
