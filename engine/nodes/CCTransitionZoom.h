#pragma once

#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// The outgoing scene spins and shrinks away in the first half; the incoming
/// scene spins and grows in during the second.
class CCTransitionRotoZoom : public CCTransitionScene {
 public:
  static CCTransitionRotoZoom* create(float duration, CCScene* scene);
  void onEnter() override;
};

/// The outgoing scene shrinks and jumps away to the left; the incoming scene
/// jumps in from the right and grows to full size. Each scene jumps with an
/// action of its own.
class CCTransitionJumpZoom : public CCTransitionScene {
 public:
  static CCTransitionJumpZoom* create(float duration, CCScene* scene);
  void onEnter() override;
};

/// The outgoing scene shrinks towards a point at a third of its width while
/// the incoming scene grows from a point at two thirds. The scenes keep those
/// anchors afterwards: a scene ignores its anchor for its position, so
/// nothing moves, but a later scale or rotation of either scene turns about
/// that point.
class CCTransitionShrinkGrow : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionShrinkGrow* create(float duration, CCScene* scene);
  void onEnter() override;
  /// Eases out at rate 2.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

}  // namespace gx
