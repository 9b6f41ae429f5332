/*
 * Keeps one handler per keypad delegate in an array, found by a linear search on the delegate's
 * pointer. The array holds the handlers and each handler holds its delegate, so listing a delegate
 * keeps it alive until its removal.
 */
#include "engine/core/CCKeypadDispatcher.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCKeypadDelegate.h"
#include "engine/core/CCKeypadHandler.h"

namespace gx {

CCKeypadDispatcher::CCKeypadDispatcher() : m_delegates(new CCArray()) {}

CCKeypadDispatcher::~CCKeypadDispatcher() { m_delegates->release(); }

namespace {

// The index of the delegate's handler, or -1.
int handlerIndex(CCArray* handlers, const CCKeypadDelegate* delegate) {
  for (unsigned int i = 0; i < handlers->count(); ++i) {
    if (static_cast<CCKeypadHandler*>(handlers->objectAtIndex(i))->getDelegate() == delegate) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
  if (!delegate || handlerIndex(m_delegates, delegate) >= 0) return;
  m_delegates->addObject(CCKeypadHandler::create(delegate));
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
  if (!delegate) return;
  const int index = handlerIndex(m_delegates, delegate);
  // Dropping the handler can release the last reference to the delegate, so the pointer must not
  // be used after this.
  if (index >= 0) m_delegates->removeObjectAtIndex(static_cast<unsigned int>(index));
}

unsigned int CCKeypadDispatcher::referencesTo(const CCObject* object) const {
  unsigned int references = 0;
  for (unsigned int i = 0; i < m_delegates->count(); ++i) {
    const auto* handler = static_cast<CCKeypadHandler*>(m_delegates->objectAtIndex(i));
    // The cast is needed for the comparison: the delegate and CCObject sides of one object may lie
    // at different addresses.
    if (dynamic_cast<const CCObject*>(handler->getDelegate()) == object) ++references;
  }
  return references;
}

}  // namespace gx
