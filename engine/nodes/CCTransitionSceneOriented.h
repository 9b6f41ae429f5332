#pragma once

#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// Orientations of oriented transitions.
enum tOrientation {
  kCCTransitionOrientationLeftOver = 0,
  kCCTransitionOrientationRightOver = 1,
  kCCTransitionOrientationUpOver = 0,
  kCCTransitionOrientationDownOver = 1,
};

/// A transition whose effect has an orientation (the flips).
class CCTransitionSceneOriented : public CCTransitionScene {
 public:
  /// A new initialised transition, autoreleased; null when it cannot be
  /// initialised.
  static CCTransitionSceneOriented* create(float duration, CCScene* scene, tOrientation orientation);

  CCTransitionSceneOriented() = default;

  /// The base initialisation, then the orientation; false when the base
  /// fails.
  virtual bool initWithDuration(float duration, CCScene* scene, tOrientation orientation);
  using CCTransitionScene::initWithDuration;

  tOrientation getOrientation() const { return m_orientation; }

 protected:
  tOrientation m_orientation = kCCTransitionOrientationLeftOver;
};

}  // namespace gx
