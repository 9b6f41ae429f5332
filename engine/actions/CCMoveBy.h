#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// Moves a node by a delta. Position actions stack: each update first takes
/// over whatever moved the node since this action's previous update (another
/// move, a script), so several movements on one node add up.
class CCMoveBy : public CCActionInterval {
 public:
  /// A move by `delta`, autoreleased.
  static CCMoveBy* create(float duration, const CCPoint& delta);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// A move by the negated delta, autoreleased.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCMoveBy() = default;

  CCPoint m_positionDelta;
  CCPoint m_startPosition;
  CCPoint m_previousPosition;
};

/// Moves a node to a position; the delta is taken at every start. Its
/// reverse is a move by the negated delta of the last start ((0, 0) before
/// any start).
class CCMoveTo : public CCMoveBy {
 public:
  static CCMoveTo* create(float duration, const CCPoint& position);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;

 private:
  CCMoveTo() = default;

  CCPoint m_endPosition;
};

/// The stackable position step shared by the position actions: carries the
/// node's movement since `previous` into `start`, places the node at
/// start + offset and remembers that position in `previous`.
void ccStackPosition(CCNode* node, CCPoint& start, CCPoint& previous, const CCPoint& offset);

}  // namespace gx
