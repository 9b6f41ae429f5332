#include "engine/core/CCDirector.h"

#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScheduler.h"

namespace gx {

namespace {
CCDirector* s_sharedDirector = nullptr;
}

CCDirector* CCDirector::sharedDirector() {
  if (!s_sharedDirector) {
    s_sharedDirector = new CCDirector();
    s_sharedDirector->init();
  }
  return s_sharedDirector;
}

bool CCDirector::init() {
  m_scheduler = new CCScheduler();
  CCPoolManager::sharedPoolManager()->push();
  return true;
}

CCDirector::~CCDirector() {
  if (m_scheduler) {
    m_scheduler->release();
  }
  CCPoolManager::sharedPoolManager()->pop();
  CCPoolManager::purgePoolManager();
  if (s_sharedDirector == this) {
    s_sharedDirector = nullptr;
  }
}

void CCDirector::setScheduler(CCScheduler* scheduler) {
  if (scheduler == m_scheduler) {
    return;
  }
  if (scheduler) {
    scheduler->retain();
  }
  if (m_scheduler) {
    m_scheduler->release();
  }
  m_scheduler = scheduler;
}

}  // namespace gx
