/*
 * Manages the references behind touch handlers: a handler holds one on its delegate from
 * initHandler until destruction, and both create functions return handlers already given to the
 * autorelease pool. A delegate with no CCObject side is stored without a reference, so its owner
 * must keep it alive.
 */
#include "engine/core/CCTouchHandler.h"

#include "engine/core/CCSet.h"
#include "engine/core/CCTouchDelegateProtocol.h"

namespace gx {

namespace {
// The object side of a delegate, which the handler keeps alive.
CCObject* delegateObject(CCTouchDelegate* delegate) { return dynamic_cast<CCObject*>(delegate); }
}  // namespace

CCTouchHandler::~CCTouchHandler() {
  if (CCObject* object = delegateObject(m_delegate)) {
    object->release();
  }
}

bool CCTouchHandler::initHandler(CCTouchDelegate* delegate, int priority) {
  // Retained before the old delegate is released, so passing the one already held cannot free it
  // in between.
  if (CCObject* object = delegateObject(delegate)) {
    object->retain();
  }
  if (CCObject* old = delegateObject(m_delegate)) {
    old->release();
  }
  m_delegate = delegate;
  m_priority = priority;
  return true;
}

CCStandardTouchHandler* CCStandardTouchHandler::create(CCTouchDelegate* delegate, int priority) {
  auto* handler = new CCStandardTouchHandler();
  handler->initHandler(delegate, priority);
  handler->autorelease();
  return handler;
}

// The reference from new belongs to the handler until its destructor.
CCTargetedTouchHandler::CCTargetedTouchHandler() : m_claimedTouches(new CCSet()) {}

CCTargetedTouchHandler::~CCTargetedTouchHandler() { m_claimedTouches->release(); }

CCTargetedTouchHandler* CCTargetedTouchHandler::create(CCTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches) {
  auto* handler = new CCTargetedTouchHandler();
  handler->initHandler(delegate, priority);
  handler->m_swallowsTouches = swallowsTouches;
  handler->autorelease();
  return handler;
}

}  // namespace gx
