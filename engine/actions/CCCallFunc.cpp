/*
 * Runs a native member function, a script function or both when the action is updated. The base
 * update calls the virtual execute, so the node variant changes only what is called and with which
 * arguments. A handler id of 0 means no script function, and the script engine is looked up at
 * each use, with the script step skipped when there is none. Copies share the selector target
 * through a reference of their own but get a separate handler id.
 */
#include "engine/actions/CCCallFunc.h"

#include <functional>

#include "engine/core/CCScriptEngineManager.h"
#include "engine/core/CCScriptEngineProtocol.h"
#include "engine/core/CCZone.h"

namespace gx {

namespace {

CCScriptEngineProtocol* scriptEngine() {
  return CCScriptEngineManager::sharedManager()->getScriptEngine();
}

}  // namespace

CCCallFunc* CCCallFunc::create(CCObject* selectorTarget, SEL_CallFunc selector) {
  auto* action = new CCCallFunc();
  action->initWithTarget(selectorTarget);
  action->m_callFunc = selector;
  action->autorelease();
  return action;
}

CCCallFunc* CCCallFunc::create(int handler) {
  auto* action = new CCCallFunc();
  action->m_scriptHandler = handler;
  action->autorelease();
  return action;
}

CCCallFunc::~CCCallFunc() {
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->releaseScriptHandler(m_scriptHandler);
    }
  }
  if (m_selectorTarget) {
    m_selectorTarget->release();
  }
}

bool CCCallFunc::initWithTarget(CCObject* selectorTarget) {
  // The new target is retained before the old is released, because both can be the same object:
  // copying a node call-back sets the same target twice, and the reference count must come out at
  // one for the copy.
  if (selectorTarget) selectorTarget->retain();
  if (m_selectorTarget) m_selectorTarget->release();
  m_selectorTarget = selectorTarget;
  return true;
}

void CCCallFunc::execute() {
  if (m_callFunc && m_selectorTarget) {
    std::invoke(m_callFunc, m_selectorTarget);
  }
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->fireCallFuncEvent(this, nullptr);
    }
  }
}

// Progress is ignored: each update fires the call-back once, whatever value it carries.
void CCCallFunc::update(float) { execute(); }

void CCCallFunc::copyScriptHandlerTo(CCCallFunc* copy) const {
  // An id already in the copy is left alone, since overwriting it would lose the only record by
  // which the destructor can release it.
  if (!m_scriptHandler || copy->m_scriptHandler) return;
  if (CCScriptEngineProtocol* engine = scriptEngine()) {
    // The id itself must not be shared: each action releases its own on destruction, so a shared
    // one would be released twice.
    copy->m_scriptHandler = engine->duplicateScriptHandler(m_scriptHandler);
  }
}

CCObject* CCCallFunc::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCCallFunc*>(zone->m_pCopyObject)
                                           : new CCCallFunc();
  CCZone base(copy);
  CCActionInstant::copyWithZone(&base);
  copy->initWithTarget(m_selectorTarget);
  copy->m_callFunc = m_callFunc;
  copyScriptHandlerTo(copy);
  return copy;
}

CCCallFuncN* CCCallFuncN::create(CCObject* selectorTarget, SEL_CallFuncN selector) {
  auto* action = new CCCallFuncN();
  action->initWithTarget(selectorTarget, selector);
  action->autorelease();
  return action;
}

CCCallFuncN* CCCallFuncN::create(int handler) {
  auto* action = new CCCallFuncN();
  action->m_scriptHandler = handler;
  action->autorelease();
  return action;
}

bool CCCallFuncN::initWithTarget(CCObject* selectorTarget, SEL_CallFuncN selector) {
  CCCallFunc::initWithTarget(selectorTarget);
  m_callFuncN = selector;
  return true;
}

void CCCallFuncN::execute() {
  // This replaces the base version instead of extending it, so the node selector is tested here
  // and the base's plain selector is not called.
  if (m_callFuncN && m_selectorTarget) {
    std::invoke(m_callFuncN, m_selectorTarget, m_target);
  }
  if (m_scriptHandler) {
    if (CCScriptEngineProtocol* engine = scriptEngine()) {
      engine->fireCallFuncEvent(this, m_target);
    }
  }
}

unsigned int CCCallFuncN::getClassTypeHash() {
  static const unsigned int hash = TypeInfo::typeNameHash("N2gx10CCCallFuncE");
  return hash;
}

CCObject* CCCallFuncN::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCCallFuncN*>(zone->m_pCopyObject)
                                           : new CCCallFuncN();
  CCZone base(copy);
  // The base copy brings over the duration, selector target and script handler; only the node
  // selector is left to add.
  CCCallFunc::copyWithZone(&base);
  copy->initWithTarget(m_selectorTarget, m_callFuncN);
  return copy;
}

}  // namespace gx
