#pragma once

#include "engine/actions/CCAction.h"
#include "engine/core/CCGeometry.h"

namespace gx {

/// Keeps its target (typically a layer) positioned so that the followed node
/// stays in the middle of the screen, optionally clamped so that the view
/// stays inside a boundary rectangle. Done when the followed node leaves the
/// running scene.
class CCFollow : public CCAction {
 public:
  /// A follow of `followedNode` (retained) within `rect`, autoreleased; the
  /// zero rectangle means no boundary. Null (logged) for a null node.
  static CCFollow* create(CCNode* followedNode, const CCRect& rect = CCRectZero);

  ~CCFollow() override;

  /// Retains the followed node and computes the boundaries from `rect` and
  /// the director's window size. Returns true.
  bool initWithTarget(CCNode* followedNode, const CCRect& rect = CCRectZero);

  bool isBoundarySet() const { return m_boundarySet; }
  /// Changes only the flag; the boundaries are not recomputed.
  void setBoudarySet(bool value) { m_boundarySet = value; }

  /// A copy following the same node within the same boundary.
  CCObject* copyWithZone(CCZone* zone) override;
  /// True when the followed node is not running.
  bool isDone() override;
  /// Positions the target; the frame time is not used.
  void step(float dt) override;

 private:
  CCFollow() = default;

  CCNode* m_followedNode = nullptr;
  bool m_boundarySet = false;
  bool m_boundaryFullyCovered = false;
  CCPoint m_halfScreenSize;
  CCPoint m_fullScreenSize;
  float m_leftBoundary = 0;
  float m_rightBoundary = 0;
  float m_topBoundary = 0;
  float m_bottomBoundary = 0;
};

}  // namespace gx
