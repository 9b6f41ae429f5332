#include "engine/core/CCKeypadDispatcher.h"

#include "engine/core/CCArray.h"
#include "engine/core/CCKeypadDelegate.h"
#include "engine/core/CCKeypadHandler.h"

namespace gx {

CCKeypadDispatcher::CCKeypadDispatcher() : m_delegates(new CCArray()) {}

CCKeypadDispatcher::~CCKeypadDispatcher() { m_delegates->release(); }

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
  if (!delegate) return;
  m_delegates->addObject(CCKeypadHandler::create(delegate));
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
  if (!delegate) return;
  for (unsigned int i = 0; i < m_delegates->count(); ++i) {
    if (static_cast<CCKeypadHandler*>(m_delegates->objectAtIndex(i))->getDelegate() == delegate) {
      m_delegates->removeObjectAtIndex(i);
      return;
    }
  }
}

unsigned int CCKeypadDispatcher::referencesTo(const CCObject* object) const {
  unsigned int references = 0;
  for (unsigned int i = 0; i < m_delegates->count(); ++i) {
    const auto* handler = static_cast<CCKeypadHandler*>(m_delegates->objectAtIndex(i));
    if (dynamic_cast<const CCObject*>(handler->getDelegate()) == object) ++references;
  }
  return references;
}

}  // namespace gx
