/*
 * Keeps touch handlers in two lists, targeted and standard, and walks them for each touch set. A
 * map from delegate to registration finds a handler's list and slot without a search, so changes
 * only append a slot or empty one, and serveInOrder() sorts and compacts before the next walk or
 * read. While a dispatch runs, changes go to a queue instead, and the outermost dispatch applies
 * them as it ends. init() must run before handlers are added or touches dispatched, because it
 * creates the arrays.
 */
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

}  // namespace

CCTouchDispatcher::~CCTouchDispatcher() {
  for (PendingChange& change : m_pendingChanges) {
    // Only Add entries carry a handler, and the queue holds one reference to it.
    if (change.handler) change.handler->release();
  }
  for (HandlerList* list : {&m_targeted, &m_standard}) {
    // Empty slots are null and must be squeezed out before the array releases its members. This
    // looks up each handler in m_registrations, so the map is cleared only afterwards. The arrays
    // are null if init() never ran.
    if (list->handlers) serveInOrder(list);
  }
  m_registrations.clear();
  for (HandlerList* list : {&m_targeted, &m_standard}) {
    if (list->handlers) list->handlers->release();
  }
}

bool CCTouchDispatcher::init() {
  m_dispatchEvents = true;
  m_targeted.handlers = new CCArray();
  m_targeted.handlers->initWithCapacity(8);
  m_standard.handlers = new CCArray();
  m_standard.handlers->initWithCapacity(4);
  return true;
}

CCArray* CCTouchDispatcher::getTargetedHandlers() {
  serveInOrder(&m_targeted);
  return m_targeted.handlers;
}

CCArray* CCTouchDispatcher::getStandardHandlers() {
  serveInOrder(&m_standard);
  return m_standard.handlers;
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
    // The handler's dynamic type alone picks the list.
    insertHandler(handler, dynamic_cast<CCTargetedTouchHandler*>(handler) ? &m_targeted : &m_standard);
    return;
  }
  // The queue's own reference, given back in applyPendingChanges() or in the destructor.
  handler->retain();
  m_pendingChanges.push_back({PendingChange::Add, handler, nullptr, 0});
}

void CCTouchDispatcher::insertHandler(CCTouchHandler* handler, HandlerList* list) {
  // A delegate is registered once, in one list: one removal lets it go.
  if (m_registrations.count(handler->getDelegate())) return;
  // First among its equals.
  appendHandler(handler, list, -++m_changeCount);
}

// The slot and its key are added together, so keys[i - servedCount] belongs to slot i for every
// slot not yet served. An existing map entry for the delegate is overwritten, which
// setPriorityNow() relies on.
void CCTouchDispatcher::appendHandler(CCTouchHandler* handler, HandlerList* list, long long key) {
  list->handlers->addObject(handler);
  list->keys.push_back(key);
  m_registrations[handler->getDelegate()] = {handler, list, list->handlers->count() - 1};
}

// The slot is set to null rather than closed up, so the slot numbers kept in other registrations
// stay right. The array's reference passes to the caller, who must release it.
CCTouchHandler* CCTouchDispatcher::takeFromSlot(const Registration& registration) {
  registration.list->handlers->data()->slots[registration.slot] = nullptr;
  registration.list->hasEmptySlots = true;
  return registration.handler;
}

// Merges the slots already in order with the sorted newcomers. For example, with A at priority 0
// and B at 5 already served, adding C at 0 gives it key -1, and lowering B to 0 gives it key 2. A
// counts as key 0, so the order becomes C, A, B.
void CCTouchDispatcher::serveInOrder(HandlerList* list) {
  ccArray* slots = list->handlers->data();
  // Nothing was appended and nothing left, so the order still holds. A nested dispatch ends here
  // too, because changes are queued while one runs.
  if (list->servedCount == slots->count && !list->hasEmptySlots) return;
  struct Entry {
    CCTouchHandler* handler;
    long long key;  // 0 for the handlers already in order
  };
  std::vector<Entry> entries;
  entries.reserve(slots->count);
  size_t served = 0;
  for (unsigned int i = 0; i < slots->count; ++i) {
    auto* handler = static_cast<CCTouchHandler*>(slots->slots[i]);
    if (!handler) continue;
    if (i < list->servedCount) {
      entries.push_back({handler, 0});
      ++served;
    } else {
      entries.push_back({handler, list->keys[i - list->servedCount]});
    }
  }
  const auto before = [](const Entry& a, const Entry& b) {
    return a.handler->getPriority() < b.handler->getPriority() ||
           (a.handler->getPriority() == b.handler->getPriority() && a.key < b.key);
  };
  // The first part needs no sort: a served handler whose priority changes moves to a new slot, so
  // those left keep their relative order.
  const auto middle = entries.begin() + static_cast<std::ptrdiff_t>(served);
  std::sort(middle, entries.end(), before);
  std::inplace_merge(entries.begin(), middle, entries.end(), before);
  for (unsigned int i = 0; i < entries.size(); ++i) {
    // Pointers are moved without retain or release, since each handler keeps the one reference its
    // old slot had.
    slots->slots[i] = entries[i].handler;
    // The entry is there for every handler in a slot, because removal erases the registration and
    // empties the slot together.
    m_registrations.find(entries[i].handler->getDelegate())->second.slot = i;
  }
  // Cuts off the stale pointers left behind the compacted part, which would otherwise count as
  // second references.
  slots->count = static_cast<unsigned int>(entries.size());
  list->servedCount = slots->count;
  list->keys.clear();
  list->hasEmptySlots = false;
}

unsigned int CCTouchDispatcher::referencesTo(const CCObject* object) const {
  const auto holds = [object](const CCTouchHandler* handler) {
    return dynamic_cast<const CCObject*>(handler->getDelegate()) == object;
  };
  unsigned int references = 0;
  // The map is keyed by the delegate base, so the object is cast across to it; the cast gives null
  // for an object that is no touch delegate.
  auto* delegate = const_cast<CCTouchDelegate*>(dynamic_cast<const CCTouchDelegate*>(object));
  if (delegate && m_registrations.count(delegate)) ++references;
  for (const PendingChange& change : m_pendingChanges) {
    // A queued handler counts even if its delegate is already registered: it holds its reference
    // until the queue is applied. One registered and one queued handler make 2.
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
  // The pointer is used only as a map key when the change is applied, so the queue takes no
  // reference.
  m_pendingChanges.push_back({PendingChange::Remove, nullptr, delegate, 0});
}

void CCTouchDispatcher::removeDelegateNow(CCTouchDelegate* delegate) {
  const auto found = m_registrations.find(delegate);
  if (found == m_registrations.end()) return;
  // Copied because erasing the entry ends the life of what found points to.
  const Registration registration = found->second;
  m_registrations.erase(found);
  // Released last: it may hold the delegate's last reference.
  takeFromSlot(registration)->release();
}

void CCTouchDispatcher::removeAllHandlers() {
  if (!isLocked()) {
    removeAllHandlersNow();
    return;
  }
  m_pendingChanges.push_back({PendingChange::RemoveAll, nullptr, nullptr, 0});
}

void CCTouchDispatcher::removeAllHandlersNow() {
  // Drops the null slots before removeAllObjects() and empties keys, so that resetting servedCount
  // below leaves both lists consistent.
  serveInOrder(&m_standard);
  serveInOrder(&m_targeted);
  m_registrations.clear();
  for (HandlerList* list : {&m_standard, &m_targeted}) {
    list->handlers->removeAllObjects();
    list->servedCount = 0;
  }
}

void CCTouchDispatcher::setPriority(int priority, CCTouchDelegate* delegate) {
  if (!isLocked()) {
    setPriorityNow(priority, delegate);
    return;
  }
  m_pendingChanges.push_back({PendingChange::Priority, nullptr, delegate, priority});
}

void CCTouchDispatcher::setPriorityNow(int priority, CCTouchDelegate* delegate) {
  const auto found = m_registrations.find(delegate);
  if (found == m_registrations.end()) return;
  // Copied because appendHandler() overwrites this map entry, while the old slot number is still
  // needed to empty that slot.
  const Registration registration = found->second;
  CCTouchHandler* handler = registration.handler;
  const int old = handler->getPriority();
  if (old == priority) return;
  // As a stable sort by priority would place it: raised, before its new
  // equals; lowered, after them.
  handler->setPriority(priority);
  const long long key = priority > old ? -++m_changeCount : ++m_changeCount;
  // Appending comes first, so the array holds a second reference before the old one is released
  // and the handler survives the move.
  appendHandler(handler, registration.list, key);
  takeFromSlot(registration)->release();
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
        // No dispatch is running by now, so this inserts at once instead of queueing again. A
        // delegate that is still registered has the new handler refused.
        addHandler(change.handler);
        takeOverClaims(change.handler, removed);
        // Gives back the queue's reference. It comes last because takeOverClaims() still reads the
        // handler, which a refusal may leave with no other holder.
        change.handler->release();
        break;
      case PendingChange::Remove: {
        const auto found = m_registrations.find(change.delegate);
        if (found != m_registrations.end() && found->second.list == &m_targeted) {
          // Keeps the handler and its claimed touches readable after the removal below, in case a
          // later Add brings the delegate back.
          found->second.handler->retain();
          removed.push_back(static_cast<CCTargetedTouchHandler*>(found->second.handler));
        }
        removeDelegateNow(change.delegate);
        break;
      }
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
  if (!targeted) return;
  const auto registered = m_registrations.find(targeted->getDelegate());
  // A refused handler is not the one in the map, so it must not receive claims.
  if (registered == m_registrations.end() || registered->second.handler != targeted) return;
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
  // The switch is read once, as the set arrives, so a delegate that turns dispatching off during
  // the call does not cut this set short.
  if (m_dispatchEvents) dispatchTouches(touches, event, CCTOUCHBEGAN, false);
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
  if (m_dispatchEvents) dispatchTouches(touches, event, CCTOUCHMOVED, false);
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
  // With dispatching off the set still goes out, but claimedOnly leaves out the standard handlers.
  dispatchTouches(touches, event, CCTOUCHENDED, !m_dispatchEvents);
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
  dispatchTouches(touches, event, CCTOUCHCANCELLED, !m_dispatchEvents);
}

void CCTouchDispatcher::dispatchTouches(CCSet* touches, CCEvent* event, int phase, bool claimedOnly) {
  // Sorting comes before the depth is raised and the counts are taken, so the walk below meets no
  // empty slot.
  serveInOrder(&m_targeted);
  serveInOrder(&m_standard);
  CCArray* targetedHandlers = m_targeted.handlers;
  CCArray* standardHandlers = m_standard.handlers;
  // From here on changes are queued, which keeps the counts, the slots and the handlers'
  // references steady while delegates run.
  ++m_dispatchDepth;
  const unsigned int targetedCount = targetedHandlers->count();
  const unsigned int standardCount = claimedOnly ? 0 : standardHandlers->count();
  // Swallowed touches leave a copy; without standard handlers nobody reads it.
  CCSet* remaining = targetedCount && standardCount ? touches->mutableCopy() : touches;

  if (targetedCount) {
    for (CCObject* member : *touches) {
      auto* touch = static_cast<CCTouch*>(member);
      for (unsigned int i = 0; i < targetedCount; ++i) {
        auto* handler = static_cast<CCTargetedTouchHandler*>(handlerAt(targetedHandlers, i));
        CCTouchDelegate* delegate = handler->getDelegate();
        CCSet* claimed = handler->getClaimedTouches();
        if (phase == CCTOUCHBEGAN) {
          // A touch that is refused goes on to the next handler.
          if (!delegate->touchBegan(touch, event)) continue;
          claimed->addObject(touch);
        } else {
          // Later phases reach only handlers that claimed the touch, each looked up in its own
          // set.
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
          // Taken out of the copy, not out of touches, which the outer loop is still walking.
          if (remaining != touches) remaining->removeObject(touch);
          break;
        }
      }
    }
  }

  // If every touch was swallowed, standard delegates get no call rather than an empty set.
  if (standardCount && remaining->count() > 0) {
    for (unsigned int i = 0; i < standardCount; ++i) {
      CCTouchDelegate* delegate = handlerAt(standardHandlers, i)->getDelegate();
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

  // Only a set made by mutableCopy() is released here; otherwise remaining is the caller's own
  // set.
  if (remaining != touches) remaining->release();
  // An inner dispatch leaves the queue alone, since the outer one is still walking the same lists.
  if (--m_dispatchDepth == 0) applyPendingChanges();
}

}  // namespace gx
