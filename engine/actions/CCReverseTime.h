#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Plays a finite-time action with its progress running from 1 to 0.
class CCReverseTime : public CCActionInterval {
 public:
  /// A reverse-time of `action` (retained), autoreleased; null (logged) for
  /// a null action.
  static CCReverseTime* create(CCFiniteTimeAction* action);

  ~CCReverseTime() override;

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// A copy of the wrapped action, autoreleased.
  CCFiniteTimeAction* reverse() override;
  /// True when the wrapped action takes time.
  bool takesTime() override { return m_other->takesTime(); }

 private:
  CCReverseTime() = default;
  /// Takes over one reference to `action`.
  void initWithOwnedAction(CCFiniteTimeAction* action);

  CCFiniteTimeAction* m_other = nullptr;
};

/// Runs an action on a fixed node (the forced target, retained) instead of
/// the node it is started on.
class CCTargetedAction : public CCActionInterval {
 public:
  /// A targeted action, autoreleased; null (logged) for a null action.
  static CCTargetedAction* create(CCNode* target, CCFiniteTimeAction* action);

  ~CCTargetedAction() override;

  virtual CCNode* getForcedTarget() { return m_forcedTarget; }
  /// Retains the new node and releases the old one. While the action runs,
  /// its inner action lets go of the old node at once and works on the new
  /// one from the next update, started there at this action's progress.
  virtual void setForcedTarget(CCNode* target);

  /// A targeted action on the same node with a copy of the action.
  CCObject* copyWithZone(CCZone* zone) override;
  /// Starts as an interval action on `target`, and the action on the forced
  /// target.
  void startWithTarget(CCNode* target) override;
  /// Stops the action only.
  void stop() override;
  void forgetTarget(CCNode* node) override;
  void update(float t) override;
  /// True when the action takes time.
  bool takesTime() override { return m_action->takesTime(); }

 private:
  CCTargetedAction() = default;
  /// Takes over one reference to `action`.
  void initWithOwnedAction(CCNode* target, CCFiniteTimeAction* action);

  CCNode* m_forcedTarget = nullptr;
  CCFiniteTimeAction* m_action = nullptr;
  /// Set when the forced target changed while this action ran: the next
  /// update starts the inner action on it.
  bool m_reaimed = false;
};

}  // namespace gx
