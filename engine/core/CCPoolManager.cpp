#include "engine/core/CCPoolManager.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCAutoreleasePool.h"

namespace gx {

namespace {
CCPoolManager* s_poolManager = nullptr;
}

CCPoolManager* CCPoolManager::sharedPoolManager() {
  if (s_poolManager == nullptr) {
    s_poolManager = new CCPoolManager();
  }
  return s_poolManager;
}

CCPoolManager* CCPoolManager::existingPoolManager() { return s_poolManager; }

void CCPoolManager::purgePoolManager() {
  // The instance stays reachable while it drains: objects destroyed by the
  // drain look for their remaining entries through it.
  delete s_poolManager;
  s_poolManager = nullptr;
}

CCPoolManager::CCPoolManager() : m_poolStack(new CCArray()) {}

CCPoolManager::~CCPoolManager() {
  for (unsigned int i = 0; i < m_poolStack->count(); ++i) {
    static_cast<CCAutoreleasePool*>(m_poolStack->objectAtIndex(i))->clear();
  }
  m_currentPool = nullptr;
  // The stack's reference is the only one each pool has: releasing the stack
  // destroys every pool exactly once.
  CCArray* stack = m_poolStack;
  m_poolStack = nullptr;
  stack->release();
}

void CCPoolManager::push() {
  CCAutoreleasePool* pool = new CCAutoreleasePool();
  m_currentPool = pool;
  m_poolStack->addObject(pool);
  pool->release();
}

void CCPoolManager::pop() {
  if (m_currentPool == nullptr) {
    return;
  }
  const unsigned int count = m_poolStack->count();
  m_currentPool->clear();
  if (count > 1) {
    m_poolStack->removeObjectAtIndex(count - 1);
    m_currentPool = static_cast<CCAutoreleasePool*>(m_poolStack->objectAtIndex(count - 2));
  }
}

void CCPoolManager::addObject(CCObject* object) {
  if (m_currentPool == nullptr) {
    push();
  }
  m_currentPool->addObject(object);
}

void CCPoolManager::removeObject(CCObject* object) {
  if (m_poolStack == nullptr) {
    return;
  }
  unsigned int remaining = object->getAutoreleaseCount();
  for (unsigned int i = m_poolStack->count(); i > 0 && remaining > 0; --i) {
    auto* pool = static_cast<CCAutoreleasePool*>(m_poolStack->objectAtIndex(i - 1));
    remaining -= pool->removeEntries(object, remaining);
  }
}

unsigned int CCPoolManager::poolCount() const { return m_poolStack->count(); }

}  // namespace gx
