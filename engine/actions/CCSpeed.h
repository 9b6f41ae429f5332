#pragma once

#include "engine/actions/CCAction.h"

namespace gx {

class CCActionInterval;

/// Runs an interval action at a different rate: each step passes the frame
/// time multiplied by the speed factor to the inner action. It has no
/// duration of its own and is done when the inner action is.
class CCSpeed : public CCAction {
 public:
  /// A speed action around `action` (retained), autoreleased; null (logged)
  /// when `action` is null. A speed that `setSpeed` refuses is refused here
  /// too, and the factor is 1.
  static CCSpeed* create(CCActionInterval* action, float speed);

  ~CCSpeed() override;

  float getSpeed() const { return m_speed; }
  /// Takes effect at the next step. A speed below 0 plays the inner action
  /// backwards: past its start it holds there, not done, its time running
  /// on below the start, which a speed above 0 then plays back first. An infinite speed plays what is left of
  /// the inner action in one step. A speed that is no number, or minus
  /// infinity, would leave the inner action never done: it is refused with
  /// a log line and the factor kept.
  void setSpeed(float speed);

  /// A copy holding a copy of the inner action and the same factor.
  CCObject* copyWithZone(CCZone* zone) override;
  bool isDone() override;
  /// Starts this action and then the inner one on `target`.
  void startWithTarget(CCNode* target) override;
  /// Stops the inner action, then this one.
  void stop() override;
  void step(float dt) override;
  void forgetTarget(CCNode* node) override;
  /// A new autoreleased speed action around the inner action's reverse, with
  /// the same factor; null when the inner action has no reverse.
  virtual CCSpeed* reverse();

 private:
  CCSpeed() = default;

  float m_speed = 0;
  CCActionInterval* m_innerAction = nullptr;
};

}  // namespace gx
