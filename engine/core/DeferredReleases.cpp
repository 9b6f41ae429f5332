#include "engine/core/DeferredReleases.h"

#include "engine/core/CCNode.h"

namespace gx {

DeferredReleases::~DeferredReleases() { releaseAll(); }

void DeferredReleases::release(CCObject* object) {
  if (m_depth > 0) {
    m_pending.push_back({object, false});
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
  if (m_depth > 0) {
    m_pending.push_back({target, true});
  } else {
    giveBack({target, true});
  }
}

void DeferredReleases::giveBack(const Pending& pending) {
  // Counted when it is given back: another reference left then outlives
  // this call, so only a last one needs the pool.
  if (pending.target && pending.object->retainCount() == 1 && dynamic_cast<CCNode*>(pending.object)) {
    pending.object->autorelease();
  } else {
    pending.object->release();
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
    const Pending pending = m_pending.back();
    m_pending.pop_back();
    giveBack(pending);
  }
}

}  // namespace gx
