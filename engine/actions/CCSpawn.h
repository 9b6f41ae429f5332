#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

class CCArray;

/// Runs two finite-time actions at the same time (more by nesting). The
/// shorter one is followed by a delay so that both last the spawn's
/// duration and receive the same progress every frame. A call-back in the
/// first that stops the spawn and runs it again ends that update: the second
/// gets only the new run's progress; one that stops the spawn itself ends
/// it too, and the second gets nothing more. One that removes or stops the
/// spawn's node lets the second be updated on that node in the same step.
class CCSpawn : public CCActionInterval {
 public:
  /// A spawn of the two actions, autoreleased; null (logged) when either is
  /// null.
  static CCSpawn* createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second);
  /// The actions up to the terminating null folded from the left into
  /// spawns of two; a single action is paired with an `ExtraAction`. Null
  /// when `first` is null.
  static CCSpawn* create(CCFiniteTimeAction* first, ...) __attribute__((sentinel));
  /// The same fold over the array's actions; null (logged) for a null or
  /// empty array or an element that is not a finite-time action.
  static CCSpawn* create(CCArray* actions);

  ~CCSpawn() override;

  /// A spawn of copies of the two actions, with the tag.
  CCObject* copyWithZone(CCZone* zone) override;
  /// Starts as an interval action, then the first and the second action.
  void startWithTarget(CCNode* target) override;
  /// Stops the first and the second action, then this one.
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// A spawn of the two reverses, autoreleased; null (logged) when either
  /// action has no reverse. A delayed action reverses into the delay
  /// followed by its reverse.
  CCFiniteTimeAction* reverse() override;
  /// True when either action takes time (the delay that pads the shorter
  /// one takes time only then).
  bool takesTime() override { return m_timed; }

 private:
  CCSpawn() = default;
  /// Takes over one reference to each action.
  void initWithOwnedActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second);

  CCFiniteTimeAction* m_first = nullptr;
  CCFiniteTimeAction* m_second = nullptr;
  // Whether the actions as given, before padding, take time: copies and
  // reverses keep it.
  bool m_timed = false;
};

}  // namespace gx
