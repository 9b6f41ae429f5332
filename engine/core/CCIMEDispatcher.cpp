/*
 * Routes typed text and deletions to the one attached delegate, and keyboard notifications to
 * every listed one. Delegates list themselves on construction and take themselves out on
 * destruction, so the list can hold plain pointers without owning anything. Attaching and
 * detaching update the attached pointer before the matching callback runs, so a callback that asks
 * sees the new state.
 */
#include "engine/core/CCIMEDispatcher.h"

#include <algorithm>

#include "engine/core/CCIMEDelegate.h"

namespace gx {

namespace {
// A plain bool has no destructor, so it can still be read at exit after the dispatcher itself is
// gone.
bool s_dispatcherDestroyed = false;
}  // namespace

CCIMEDelegate::CCIMEDelegate() {
  if (CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher()) dispatcher->addDelegate(this);
}

CCIMEDelegate::~CCIMEDelegate() {
  if (CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher()) dispatcher->removeDelegate(this);
}

bool CCIMEDelegate::attachWithIME() {
  CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
  return dispatcher && dispatcher->attachDelegateWithIME(this);
}

bool CCIMEDelegate::detachWithIME() {
  CCIMEDispatcher* dispatcher = CCIMEDispatcher::sharedDispatcher();
  return dispatcher && dispatcher->detachDelegateWithIME(this);
}

CCIMEDispatcher* CCIMEDispatcher::sharedDispatcher() {
  static CCIMEDispatcher dispatcher;
  return s_dispatcherDestroyed ? nullptr : &dispatcher;
}

CCIMEDispatcher::~CCIMEDispatcher() { s_dispatcherDestroyed = true; }

bool CCIMEDispatcher::hasDelegate(const CCIMEDelegate* delegate) const {
  return std::any_of(m_delegates.begin(), m_delegates.end(),
                     [delegate](const Entry& entry) { return entry.delegate == delegate; });
}

void CCIMEDispatcher::addDelegate(CCIMEDelegate* delegate) {
  if (!delegate || hasDelegate(delegate)) return;
  m_delegates.push_back({delegate, m_nextSerial++});
}

void CCIMEDispatcher::removeDelegate(CCIMEDelegate* delegate) {
  const auto found = std::find_if(m_delegates.begin(), m_delegates.end(),
                                  [delegate](const Entry& entry) { return entry.delegate == delegate; });
  if (!delegate || found == m_delegates.end()) return;
  // When the call comes from the delegate's base destructor, its derived overrides are already
  // gone, so the pointer is cleared without a callback.
  if (m_attached == delegate) m_attached = nullptr;
  m_delegates.erase(found);
}

bool CCIMEDispatcher::attachDelegateWithIME(CCIMEDelegate* delegate) {
  if (!delegate || !hasDelegate(delegate)) return false;
  if (m_attached) {
    // Both are asked before anything changes, so a refusal by either leaves the old one attached.
    // Attaching the attached delegate again passes here too and gets both callbacks.
    if (!m_attached->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
    CCIMEDelegate* old = m_attached;
    // Cleared first: text dispatched from inside the did-detach callback reaches nobody instead of
    // the old delegate.
    m_attached = nullptr;
    old->didDetachWithIME();
  } else if (!delegate->canAttachWithIME()) {
    return false;
  }
  // The old delegate's did-detach may have destroyed the new one.
  if (!hasDelegate(delegate)) return false;
  m_attached = delegate;
  delegate->didAttachWithIME();
  return true;
}

bool CCIMEDispatcher::detachDelegateWithIME(CCIMEDelegate* delegate) {
  // The null test matters when nothing is attached: a null delegate would equal the null
  // m_attached and be called.
  if (!delegate || delegate != m_attached || !delegate->canDetachWithIME()) return false;
  m_attached = nullptr;
  delegate->didDetachWithIME();
  return true;
}

void CCIMEDispatcher::dispatchInsertText(const char* text, int length) {
  if (!text || length <= 0 || !m_attached) return;
  m_attached->insertText(text, length);
}

void CCIMEDispatcher::dispatchDeleteBackward() {
  if (m_attached) m_attached->deleteBackward();
}

template <class Notify>
void CCIMEDispatcher::dispatchKeyboardNotification(Notify notify) {
  // Callbacks may destroy or make delegates: walk a copy, and call only
  // those still listed when their turn comes.
  const std::vector<Entry> entries = m_delegates;
  for (const Entry& entry : entries) {
    // Matching the serial as well as the address decides this. If a callback destroys the delegate
    // with serial 3 and a new one at the same address gets serial 7, the copied entry with 3 is
    // not found and the newcomer is not called.
    if (std::find(m_delegates.begin(), m_delegates.end(), entry) != m_delegates.end()) {
      notify(entry.delegate);
    }
  }
}

void CCIMEDispatcher::dispatchKeyboardWillShow(CCIMEKeyboardInfo& info) {
  dispatchKeyboardNotification([&](CCIMEDelegate* delegate) { delegate->keyboardWillShow(info); });
}

void CCIMEDispatcher::dispatchKeyboardDidShow(CCIMEKeyboardInfo& info) {
  dispatchKeyboardNotification([&](CCIMEDelegate* delegate) { delegate->keyboardDidShow(info); });
}

void CCIMEDispatcher::dispatchKeyboardWillHide(CCIMEKeyboardInfo& info) {
  dispatchKeyboardNotification([&](CCIMEDelegate* delegate) { delegate->keyboardWillHide(info); });
}

void CCIMEDispatcher::dispatchKeyboardDidHide(CCIMEKeyboardInfo& info) {
  dispatchKeyboardNotification([&](CCIMEDelegate* delegate) { delegate->keyboardDidHide(info); });
}

}  // namespace gx
