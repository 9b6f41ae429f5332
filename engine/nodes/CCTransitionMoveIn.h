#pragma once

#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// The incoming scene moves in from the left over the outgoing one.
class CCTransitionMoveInL : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionMoveInL* create(float duration, CCScene* scene);

  void onEnter() override;
  /// Puts the incoming scene where it starts: one window to the left.
  virtual void placeScenes();
  /// The move of the incoming scene to (0, 0).
  virtual CCActionInterval* moveAction();
  /// Eases out at rate 2.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

/// The incoming scene moves in from the right.
class CCTransitionMoveInR : public CCTransitionMoveInL {
 public:
  static CCTransitionMoveInR* create(float duration, CCScene* scene);
  void placeScenes() override;
};

/// The incoming scene moves in from the top.
class CCTransitionMoveInT : public CCTransitionMoveInL {
 public:
  static CCTransitionMoveInT* create(float duration, CCScene* scene);
  void placeScenes() override;
};

/// The incoming scene moves in from the bottom.
class CCTransitionMoveInB : public CCTransitionMoveInL {
 public:
  static CCTransitionMoveInB* create(float duration, CCScene* scene);
  void placeScenes() override;
};

}  // namespace gx
