#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/CCObject.h"
#include "engine/core/CCTouchDelegateProtocol.h"

namespace gx {

class CCArray;
class CCTargetedTouchHandler;
class CCTouchHandler;

/// Hands the GL view's touch sets to registered delegates.
///
/// Targeted handlers (ascending priority) are offered each new touch one at
/// a time; one that claims it (`touchBegan` answers true) receives its later
/// phases, and one that also swallows keeps the touch from every handler
/// after it, standard handlers included. Standard handlers (ascending
/// priority) then receive, together, the touches of the set that remain.
/// Among equal priorities the delegate added last comes first.
///
/// Registrations, removals, priority changes and `removeAllHandlers` asked
/// for while a dispatch runs are queued and carried out in the order they
/// were asked for once it ends, so the lists never change under a walk. A
/// delegate removed and registered again within one dispatch takes its new
/// settings and keeps the touches it claimed.
///
/// While dispatching is switched off (scene transitions) new touches and
/// moves reach nobody, but the end or cancel of a touch still reaches the
/// handlers that claimed it, so no claim outlives its finger.
///
/// One instance, owned by the director. Main thread only.
class CCTouchDispatcher : public CCObject, public EGLTouchDelegate {
 public:
  CCTouchDispatcher() = default;
  /// Releases every handler, registered or queued.
  ~CCTouchDispatcher() override;

  /// Empty lists, dispatching on, nothing queued. Returns true.
  bool init();

  bool isDispatchEvents() const { return m_dispatchEvents; }
  void setDispatchEvents(bool dispatchEvents) { m_dispatchEvents = dispatchEvents; }

  /// Registers a delegate for sets of touches. A delegate that already has a
  /// handler (standard or targeted) keeps it and gets no second one.
  void addStandardDelegate(CCTouchDelegate* delegate, int priority);
  /// Registers a delegate for single touches. A delegate that already has a
  /// handler (standard or targeted) keeps it and gets no second one.
  void addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches);
  /// The references of `object` (a delegate) that handlers hold, registered
  /// or queued: one each.
  unsigned int referencesTo(const CCObject* object) const;
  /// Removes the delegate's standard handler and then its targeted one;
  /// nothing for null or for a delegate without a handler.
  void removeDelegate(CCTouchDelegate* delegate);
  /// Removes every handler.
  void removeAllHandlers();
  /// Gives the delegate's handler (targeted first, else standard) a new
  /// priority and re-sorts the lists; nothing without a handler or when the
  /// priority is the same.
  void setPriority(int priority, CCTouchDelegate* delegate);

  // EGLTouchDelegate: the four phases of a set of touches from the GL view.
  void touchesBegan(CCSet* touches, CCEvent* event) override;
  void touchesMoved(CCSet* touches, CCEvent* event) override;
  void touchesEnded(CCSet* touches, CCEvent* event) override;
  void touchesCancelled(CCSet* touches, CCEvent* event) override;

  /// The registered handlers, in the order they are served.
  CCArray* getTargetedHandlers();
  CCArray* getStandardHandlers();

 private:
  // A change asked for during a dispatch.
  struct PendingChange {
    enum Kind { Add, Remove, Priority, RemoveAll } kind;
    CCTouchHandler* handler;    // Add: the new handler, retained
    CCTouchDelegate* delegate;  // Remove, Priority
    int priority;               // Priority
  };

  // One list of handlers. Registering, removing and changing a priority
  // cost a constant each; the list is put in serving order when it is next
  // served or read, in one pass plus a sort of what changed.
  struct HandlerList {
    // Slots [0, servedCount) are in serving order; the slots after them are
    // handlers registered or given a new priority since, each with its key
    // in `keys`. An empty slot is a handler that left.
    CCArray* handlers = nullptr;
    unsigned int servedCount = 0;
    // Among equal priorities: negative keys before the served handlers, the
    // most negative first (the latest registered or raised); positive keys
    // after them, the least first (lowered, in turn).
    std::vector<long long> keys;
    bool hasEmptySlots = false;
  };
  // Where a delegate's one handler is.
  struct Registration {
    CCTouchHandler* handler;
    HandlerList* list;
    unsigned int slot;
  };

  // Offers the touches of one phase. With `claimedOnly` only the claimers
  // of the touches hear of them (ends and cancels while dispatching is off).
  void dispatchTouches(CCSet* touches, CCEvent* event, int phase, bool claimedOnly);
  void addHandler(CCTouchHandler* handler);
  void insertHandler(CCTouchHandler* handler, HandlerList* list);
  // Puts `handler` (retained) in a new slot at the end with `key`.
  void appendHandler(CCTouchHandler* handler, HandlerList* list, long long key);
  // Empties the handler's slot; returns the handler, still retained.
  CCTouchHandler* takeFromSlot(const Registration& registration);
  // Puts the list in serving order and drops its empty slots.
  void serveInOrder(HandlerList* list);
  void removeDelegateNow(CCTouchDelegate* delegate);
  void removeAllHandlersNow();
  void setPriorityNow(int priority, CCTouchDelegate* delegate);
  void applyPendingChanges();
  // Gives a handler just registered the claims of the delegate's latest
  // handler among `removed`, when it is targeted and was not refused.
  void takeOverClaims(CCTouchHandler* handler, const std::vector<CCTargetedTouchHandler*>& removed);
  bool isLocked() const { return m_dispatchDepth > 0; }

  HandlerList m_targeted;
  HandlerList m_standard;
  std::unordered_map<CCTouchDelegate*, Registration> m_registrations;
  // Counts the registrations and priority changes, for the keys.
  long long m_changeCount = 0;
  std::vector<PendingChange> m_pendingChanges;
  int m_dispatchDepth = 0;
  bool m_dispatchEvents = false;
};

}  // namespace gx
