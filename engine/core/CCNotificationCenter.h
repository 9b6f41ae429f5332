#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>

#include "engine/core/CCObject.h"

namespace gx {

/// A member operation of an object that takes one object argument.
typedef void (CCObject::*SEL_CallFuncO)(CCObject*);

/// One registration of the notification centre: a target's operation called
/// for every post of `name` (from `object`, when one is given).
///
/// The observer does not retain its target. When the centre removes an
/// observer it forgets the target first, so that a post already walking a
/// copy of the observers never calls a target that may be gone.
class CCNotificationObserver : public CCObject {
 public:
  CCNotificationObserver(CCObject* target, SEL_CallFuncO selector, const char* name,
                         CCObject* object);
  ~CCNotificationObserver() override;

  /// Calls the target's operation with `object`, or with the observer's own
  /// object when `object` is null; nothing once the target is forgotten.
  void performSelector(CCObject* object);
  /// Forgets the target: the observer calls nothing from now on.
  void forgetTarget() { m_target = nullptr; }

  virtual CCObject* getTarget() { return m_target; }
  virtual SEL_CallFuncO getSelector() { return m_selector; }
  virtual const char* getName() { return m_name; }
  virtual CCObject* getObject() { return m_object; }

 private:
  CCObject* m_target;
  SEL_CallFuncO m_selector;
  char* m_name;
  CCObject* m_object;
};

/// The engine's board of named events: native observers registered by
/// (target, name), plus at most one script function that hears every
/// notification. Main thread only. An observer is found by a hash of its
/// target and name, so registering and removing cost the same however many
/// observers there are.
class CCNotificationCenter : public CCObject {
 public:
  CCNotificationCenter();
  /// Unregisters the script observer, forgets every observer's target and
  /// releases the observers.
  ~CCNotificationCenter() override;

  /// The single centre, created on first use.
  static CCNotificationCenter* sharedNotificationCenter();
  /// Releases the single centre and forgets it; the next
  /// `sharedNotificationCenter` makes a new, empty one.
  static void purgeNotificationCenter();

  /// Registers `selector` of `target` for `name`, filtered by the sender
  /// `object` when it is not null. Nothing when the target already observes
  /// that name (whatever its object).
  void addObserver(CCObject* target, SEL_CallFuncO selector, const char* name, CCObject* object);
  /// Removes the first observer of `name` with that target; it is never
  /// called again, even by a post under way.
  void removeObserver(CCObject* target, const char* name);

  /// Makes `handler` the script function that hears every notification,
  /// releasing the one registered before.
  void registerScriptObserver(int handler);
  /// Releases the script function in the script engine; none is left.
  void unregisterScriptObserver();
  /// The script observer's handler id; 0 when none.
  int getScriptHandler() const { return m_scriptHandler; }

  void postNotification(const char* name);
  /// Calls, in registration order, every observer of `name` whose object is
  /// `object` or where either is null, then the script observer with the
  /// name. Observers added during the post wait for the next one; observers
  /// removed during the post are skipped.
  void postNotification(const char* name, CCObject* object);

 private:
  /// A target and a name, the name compared byte for byte.
  struct ObserverKey {
    CCObject* target;
    const char* name;
  };
  struct ObserverKeyHash {
    size_t operator()(const ObserverKey& key) const;
  };
  struct ObserverKeyEqual {
    bool operator()(const ObserverKey& a, const ObserverKey& b) const;
  };
  using ObserverList = std::list<CCNotificationObserver*>;

  /// In registration order; each holds one reference.
  ObserverList m_observers;
  /// Each observer's place in the list, under its target and its own name.
  std::unordered_map<ObserverKey, ObserverList::iterator, ObserverKeyHash, ObserverKeyEqual> m_places;
  int m_scriptHandler = 0;
};

}  // namespace gx
