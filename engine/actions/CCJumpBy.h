#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// Moves a node by a delta in a number of parabolic jumps of a height; the
/// position stacks like a move's.
class CCJumpBy : public CCActionInterval {
 public:
  static CCJumpBy* create(float duration, const CCPoint& delta, float height, unsigned int jumps);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// A jump by the negated delta with the same height and jumps, autoreleased.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCJumpBy() = default;
  void initWithDuration(float duration, const CCPoint& delta, float height, unsigned int jumps);

  CCPoint m_startPosition;
  CCPoint m_delta;
  float m_height = 0;
  unsigned int m_jumps = 0;
  CCPoint m_previousPosition;
};

/// Jumps a node to a position. The position is kept apart from the delta,
/// which every start derives afresh, so the action reaches its position
/// however often it runs. Its reverse is a jump by the negated delta of the
/// last start ((0, 0) before any start).
class CCJumpTo : public CCJumpBy {
 public:
  static CCJumpTo* create(float duration, const CCPoint& position, float height,
                          unsigned int jumps);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;

 private:
  CCJumpTo() = default;

  CCPoint m_endPosition;
};

}  // namespace gx
