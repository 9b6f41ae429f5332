#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// A cubic Bézier path: its end point and two control points.
struct ccBezierConfig {
  CCPoint endPosition;
  CCPoint controlPoint_1;
  CCPoint controlPoint_2;
};

/// Moves a node along a cubic Bézier curve from its start position, with
/// the configuration's points relative to that start; the position stacks
/// like a move's.
class CCBezierBy : public CCActionInterval {
 public:
  static CCBezierBy* create(float duration, const ccBezierConfig& config);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// The same curve walked from its end back to its start, autoreleased.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCBezierBy() = default;

  ccBezierConfig m_config;
  CCPoint m_startPosition;
  CCPoint m_previousPosition;
};

/// Moves a node along a cubic Bézier curve with absolute points; every start
/// makes them relative to the node's position. Its reverse walks the curve of
/// the last start back (all points (0, 0) before any start).
class CCBezierTo : public CCBezierBy {
 public:
  static CCBezierTo* create(float duration, const ccBezierConfig& config);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;

 private:
  CCBezierTo() = default;

  ccBezierConfig m_toConfig;
};

}  // namespace gx
