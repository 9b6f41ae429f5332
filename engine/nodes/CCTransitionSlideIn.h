#pragma once

#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// The incoming scene slides in from the left and pushes the outgoing one
/// out to the right; the outgoing scene is drawn on top. The scenes overlap
/// by half a point, so no gap shows between them.
class CCTransitionSlideInL : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionSlideInL* create(float duration, CCScene* scene);

  void onEnter() override;
  void orderScenes() override;
  /// Puts the incoming scene where it starts.
  virtual void placeScenes();
  /// The move both scenes make.
  virtual CCActionInterval* moveAction();
  /// Eases out at rate 2.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

/// Slides in from the right; the incoming scene is drawn on top.
class CCTransitionSlideInR : public CCTransitionSlideInL {
 public:
  static CCTransitionSlideInR* create(float duration, CCScene* scene);
  void orderScenes() override;
  void placeScenes() override;
  CCActionInterval* moveAction() override;
};

/// Slides in from the top; the outgoing scene is drawn on top.
class CCTransitionSlideInT : public CCTransitionSlideInL {
 public:
  static CCTransitionSlideInT* create(float duration, CCScene* scene);
  void orderScenes() override;
  void placeScenes() override;
  CCActionInterval* moveAction() override;
};

/// Slides in from the bottom; the incoming scene is drawn on top.
class CCTransitionSlideInB : public CCTransitionSlideInL {
 public:
  static CCTransitionSlideInB* create(float duration, CCScene* scene);
  void orderScenes() override;
  void placeScenes() override;
  CCActionInterval* moveAction() override;
};

}  // namespace gx
