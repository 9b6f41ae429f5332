#include "engine/core/DeferredReleases.h"

#include "engine/core/CCNode.h"

namespace gx {

DeferredReleases::~DeferredReleases() { releaseAll(); }

void DeferredReleases::release(CCObject* object) {
  if (m_depth > 0) {
    m_pending.push_back(object);
  } else {
    object->release();
  }
}

void DeferredReleases::releaseHold(CCObject* object) {
  if (object->retainCount() > 1) {
    object->release();
  } else {
    release(object);
  }
}

void DeferredReleases::releaseTarget(CCObject* target) {
  if (dynamic_cast<CCNode*>(target)) {
    target->autorelease();
  } else {
    release(target);
  }
}

void DeferredReleases::endScope() {
  if (--m_depth == 0) {
    releaseAll();
  }
}

void DeferredReleases::releaseAll() {
  // One at a time from the back: a death may hold and give back releases of
  // its own through this same list.
  while (!m_pending.empty()) {
    CCObject* object = m_pending.back();
    m_pending.pop_back();
    object->release();
  }
}

}  // namespace gx
