/*
 * Ties a delegate's lifetime to its handler by retaining it on init and releasing it on
 * destruction.
 */
#include "engine/core/CCKeypadHandler.h"

#include "engine/core/CCKeypadDelegate.h"

namespace gx {

namespace {
// Crosses from the delegate interface to the object's CCObject side; null gives null, so callers
// test the result.
CCObject* delegateObject(CCKeypadDelegate* delegate) { return dynamic_cast<CCObject*>(delegate); }
}  // namespace

CCKeypadHandler* CCKeypadHandler::create(CCKeypadDelegate* delegate) {
  auto* handler = new CCKeypadHandler();
  handler->initHandler(delegate);
  handler->autorelease();
  return handler;
}

CCKeypadHandler::~CCKeypadHandler() {
  if (CCObject* object = delegateObject(m_delegate)) object->release();
}

bool CCKeypadHandler::initHandler(CCKeypadDelegate* delegate) {
  // Retained before the old one is released, so passing the same delegate again cannot destroy it
  // in between.
  if (CCObject* object = delegateObject(delegate)) object->retain();
  if (CCObject* old = delegateObject(m_delegate)) old->release();
  m_delegate = delegate;
  return true;
}

}  // namespace gx
