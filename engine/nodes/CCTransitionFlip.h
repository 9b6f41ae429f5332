#pragma once

#include "engine/nodes/CCTransitionSceneOriented.h"

namespace gx {

/// The outgoing scene turns away about the vertical axis in the first half;
/// the incoming scene turns in from the other side in the second.
/// `kCCTransitionOrientationRightOver` turns one way, any other value the
/// other.
class CCTransitionFlipX : public CCTransitionSceneOriented {
 public:
  static CCTransitionFlipX* create(float duration, CCScene* scene, tOrientation orientation);
  void onEnter() override;
};

/// As the X flip about the horizontal axis; `kCCTransitionOrientationUpOver`
/// turns one way, any other value the other.
class CCTransitionFlipY : public CCTransitionSceneOriented {
 public:
  static CCTransitionFlipY* create(float duration, CCScene* scene, tOrientation orientation);
  void onEnter() override;
};

/// As the X flip about a slanted axis.
class CCTransitionFlipAngular : public CCTransitionSceneOriented {
 public:
  static CCTransitionFlipAngular* create(float duration, CCScene* scene, tOrientation orientation);
  void onEnter() override;
};

/// As the X flip, the outgoing scene shrinking to half size as it turns
/// away and the incoming one growing back to full size as it turns in.
class CCTransitionZoomFlipX : public CCTransitionSceneOriented {
 public:
  static CCTransitionZoomFlipX* create(float duration, CCScene* scene, tOrientation orientation);
  void onEnter() override;
};

/// As the Y flip, zooming as the zoom X flip does.
class CCTransitionZoomFlipY : public CCTransitionSceneOriented {
 public:
  static CCTransitionZoomFlipY* create(float duration, CCScene* scene, tOrientation orientation);
  void onEnter() override;
};

/// As the angular flip, zooming as the zoom X flip does.
class CCTransitionZoomFlipAngular : public CCTransitionSceneOriented {
 public:
  static CCTransitionZoomFlipAngular* create(float duration, CCScene* scene,
                                             tOrientation orientation);
  void onEnter() override;
};

}  // namespace gx
