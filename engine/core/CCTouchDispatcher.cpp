#include "engine/core/CCTouchDispatcher.h"

#include <algorithm>

#include "engine/core/CCArray.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/core/CCTouchHandler.h"
#include "engine/core/ccArray.h"

namespace gx {

namespace {

CCTouchHandler* handlerAt(CCArray* list, unsigned int index) {
  return static_cast<CCTouchHandler*>(list->objectAtIndex(index));
}

// The first handler of the delegate in the list, or null.
CCTouchHandler* findHandler(CCArray* list, CCTouchDelegate* delegate) {
  for (unsigned int i = 0; i < list->count(); ++i) {
    if (handlerAt(list, i)->getDelegate() == delegate) return handlerAt(list, i);
  }
  return nullptr;
}

// Ascending priority; equal priorities keep their order.
void sortByPriority(CCArray* list) {
  ccArray* data = list->data();
  std::stable_sort(data->slots, data->slots + data->count, [](CCObject* a, CCObject* b) {
    return static_cast<CCTouchHandler*>(a)->getPriority() < static_cast<CCTouchHandler*>(b)->getPriority();
  });
}

}  // namespace

CCTouchDispatcher::~CCTouchDispatcher() {
  for (PendingChange& change : m_pendingChanges) {
    if (change.handler) change.handler->release();
  }
  if (m_targetedHandlers) m_targetedHandlers->release();
  if (m_standardHandlers) m_standardHandlers->release();
}

bool CCTouchDispatcher::init() {
  m_dispatchEvents = true;
  m_targetedHandlers = new CCArray();
  m_targetedHandlers->initWithCapacity(8);
  m_standardHandlers = new CCArray();
  m_standardHandlers->initWithCapacity(4);
  return true;
}

// Registration.

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* delegate, int priority) {
  addHandler(CCStandardTouchHandler::create(delegate, priority));
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches) {
  addHandler(CCTargetedTouchHandler::create(delegate, priority, swallowsTouches));
}

void CCTouchDispatcher::addHandler(CCTouchHandler* handler) {
  if (!isLocked()) {
    insertHandler(handler, dynamic_cast<CCTargetedTouchHandler*>(handler) ? m_targetedHandlers
                                                                          : m_standardHandlers);
    return;
  }
  handler->retain();
  m_pendingChanges.push_back({PendingChange::Add, handler, nullptr, 0});
}

void CCTouchDispatcher::insertHandler(CCTouchHandler* handler, CCArray* list) {
  // A delegate is registered once, in one list: one removal lets it go.
  if (findHandler(m_targetedHandlers, handler->getDelegate()) ||
      findHandler(m_standardHandlers, handler->getDelegate())) {
    return;
  }
  unsigned int index = 0;
  for (unsigned int i = 0; i < list->count(); ++i) {
    if (handlerAt(list, i)->getPriority() < handler->getPriority()) ++index;
  }
  list->insertObject(handler, index);
}

unsigned int CCTouchDispatcher::referencesTo(const CCObject* object) const {
  const auto holds = [object](const CCTouchHandler* handler) {
    return dynamic_cast<const CCObject*>(handler->getDelegate()) == object;
  };
  unsigned int references = 0;
  for (CCArray* list : {m_targetedHandlers, m_standardHandlers}) {
    for (unsigned int i = 0; list && i < list->count(); ++i) references += holds(handlerAt(list, i)) ? 1 : 0;
  }
  for (const PendingChange& change : m_pendingChanges) {
    if (change.kind == PendingChange::Add && holds(change.handler)) ++references;
  }
  return references;
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* delegate) {
  if (!delegate) return;
  if (!isLocked()) {
    removeDelegateNow(delegate);
    return;
  }
  m_pendingChanges.push_back({PendingChange::Remove, nullptr, delegate, 0});
}

void CCTouchDispatcher::removeDelegateNow(CCTouchDelegate* delegate) {
  for (CCArray* list : {m_standardHandlers, m_targetedHandlers}) {
    if (CCTouchHandler* handler = findHandler(list, delegate)) {
      list->removeObject(handler);
    }
  }
}

void CCTouchDispatcher::removeAllHandlers() {
  if (!isLocked()) {
    removeAllHandlersNow();
    return;
  }
  m_pendingChanges.push_back({PendingChange::RemoveAll, nullptr, nullptr, 0});
}

void CCTouchDispatcher::removeAllHandlersNow() {
  m_standardHandlers->removeAllObjects();
  m_targetedHandlers->removeAllObjects();
}

void CCTouchDispatcher::setPriority(int priority, CCTouchDelegate* delegate) {
  if (!isLocked()) {
    setPriorityNow(priority, delegate);
    return;
  }
  m_pendingChanges.push_back({PendingChange::Priority, nullptr, delegate, priority});
}

void CCTouchDispatcher::setPriorityNow(int priority, CCTouchDelegate* delegate) {
  CCTouchHandler* handler = findHandler(m_targetedHandlers, delegate);
  if (!handler) handler = findHandler(m_standardHandlers, delegate);
  if (!handler || handler->getPriority() == priority) return;
  handler->setPriority(priority);
  sortByPriority(m_targetedHandlers);
  sortByPriority(m_standardHandlers);
}

void CCTouchDispatcher::applyPendingChanges() {
  // A change may queue nothing further (the dispatch is over), but take the
  // queue first so that its entries are each applied once.
  std::vector<PendingChange> changes;
  changes.swap(m_pendingChanges);
  // The targeted handlers these changes remove, held until all are applied:
  // a delegate that leaves and registers again within one dispatch (moved to
  // another parent, its priority changed, touches turned off and on) was
  // registered all along, so its new handler keeps the touches it claimed
  // and their later phases still reach it.
  std::vector<CCTargetedTouchHandler*> removed;
  for (PendingChange& change : changes) {
    switch (change.kind) {
      case PendingChange::Add:
        addHandler(change.handler);
        takeOverClaims(change.handler, removed);
        change.handler->release();
        break;
      case PendingChange::Remove:
        if (CCTouchHandler* handler = findHandler(m_targetedHandlers, change.delegate)) {
          handler->retain();
          removed.push_back(static_cast<CCTargetedTouchHandler*>(handler));
        }
        removeDelegateNow(change.delegate);
        break;
      case PendingChange::Priority:
        setPriorityNow(change.priority, change.delegate);
        break;
      case PendingChange::RemoveAll:
        removeAllHandlersNow();
        break;
    }
  }
  for (CCTargetedTouchHandler* handler : removed) handler->release();
}

void CCTouchDispatcher::takeOverClaims(CCTouchHandler* handler,
                                       const std::vector<CCTargetedTouchHandler*>& removed) {
  auto* targeted = dynamic_cast<CCTargetedTouchHandler*>(handler);
  if (!targeted || !m_targetedHandlers->containsObject(targeted)) return;
  // The latest handler the delegate left holds its claims.
  const auto former = std::find_if(removed.rbegin(), removed.rend(), [targeted](CCTouchHandler* old) {
    return old->getDelegate() == targeted->getDelegate();
  });
  if (former == removed.rend()) return;
  CCSet* claimed = targeted->getClaimedTouches();
  for (CCObject* touch : *(*former)->getClaimedTouches()) claimed->addObject(touch);
}

// Dispatch.

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* event) {
  if (m_dispatchEvents) dispatchTouches(touches, event, CCTOUCHBEGAN, false);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
  if (m_dispatchEvents) dispatchTouches(touches, event, CCTOUCHMOVED, false);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
  dispatchTouches(touches, event, CCTOUCHENDED, !m_dispatchEvents);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
  dispatchTouches(touches, event, CCTOUCHCANCELLED, !m_dispatchEvents);
}

void CCTouchDispatcher::dispatchTouches(CCSet* touches, CCEvent* event, int phase, bool claimedOnly) {
  ++m_dispatchDepth;
  const unsigned int targetedCount = m_targetedHandlers->count();
  const unsigned int standardCount = claimedOnly ? 0 : m_standardHandlers->count();
  // Swallowed touches leave a copy; without standard handlers nobody reads it.
  CCSet* remaining = targetedCount && standardCount ? touches->mutableCopy() : touches;

  if (targetedCount) {
    for (CCObject* member : *touches) {
      auto* touch = static_cast<CCTouch*>(member);
      for (unsigned int i = 0; i < targetedCount; ++i) {
        auto* handler = static_cast<CCTargetedTouchHandler*>(handlerAt(m_targetedHandlers, i));
        CCTouchDelegate* delegate = handler->getDelegate();
        CCSet* claimed = handler->getClaimedTouches();
        if (phase == CCTOUCHBEGAN) {
          if (!delegate->touchBegan(touch, event)) continue;
          claimed->addObject(touch);
        } else {
          if (!claimed->containsObject(touch)) continue;
          if (phase == CCTOUCHMOVED) {
            delegate->touchMoved(touch, event);
          } else {
            // Keep the touch alive for the call: the claim may be its last holder.
            touch->retain();
            claimed->removeObject(touch);
            if (phase == CCTOUCHENDED) {
              delegate->touchEnded(touch, event);
            } else {
              delegate->touchCancelled(touch, event);
            }
            touch->release();
          }
        }
        if (handler->isSwallowsTouches()) {
          if (remaining != touches) remaining->removeObject(touch);
          break;
        }
      }
    }
  }

  if (standardCount && remaining->count() > 0) {
    for (unsigned int i = 0; i < standardCount; ++i) {
      CCTouchDelegate* delegate = handlerAt(m_standardHandlers, i)->getDelegate();
      switch (phase) {
        case CCTOUCHBEGAN:
          delegate->touchesBegan(remaining, event);
          break;
        case CCTOUCHMOVED:
          delegate->touchesMoved(remaining, event);
          break;
        case CCTOUCHENDED:
          delegate->touchesEnded(remaining, event);
          break;
        default:
          delegate->touchesCancelled(remaining, event);
          break;
      }
    }
  }

  if (remaining != touches) remaining->release();
  if (--m_dispatchDepth == 0) applyPendingChanges();
}

}  // namespace gx
