#include "engine/core/CCDirector.h"

#include <climits>

#include "engine/actions/CCActionManager.h"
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
  m_actionManager = new CCActionManager();
  m_scheduler->scheduleUpdateForTarget(m_actionManager, INT_MIN, false);
  CCPoolManager::sharedPoolManager()->push();
  return true;
}

CCDirector::~CCDirector() {
  // Nodes hold the scheduler and the action manager while these hold the
  // nodes they drive: empty both before letting go, or neither is freed.
  if (m_scheduler) {
    m_scheduler->unscheduleAll();
    m_scheduler->release();
  }
  if (m_actionManager) {
    m_actionManager->removeAllActions();
    m_actionManager->release();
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

void CCDirector::setActionManager(CCActionManager* actionManager) {
  if (actionManager == m_actionManager) {
    return;
  }
  if (actionManager) {
    actionManager->retain();
  }
  if (m_actionManager) {
    m_actionManager->release();
  }
  m_actionManager = actionManager;
}

}  // namespace gx
