#pragma once

#include "engine/core/ccTypes.h"
#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// The screen fades to a colour over the first half and back from it, to
/// the incoming scene, over the second; the incoming scene shows exactly at
/// half time.
class CCTransitionFade : public CCTransitionScene {
 public:
  /// A new transition fading through `color`, autoreleased; null when it
  /// cannot be initialised.
  static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
  /// Fading through black.
  static CCTransitionFade* create(float duration, CCScene* scene);

  /// Fades through black.
  bool initWithDuration(float duration, CCScene* scene) override;
  virtual bool initWithDuration(float duration, CCScene* scene, const ccColor3B& color);

  void onEnter() override;
  /// Exits, then takes the colour overlay away.
  void onExit() override;

 private:
  ccColor4B m_color = {0, 0, 0, 0};
};

/// The outgoing scene fades out over the incoming one. Both are drawn once,
/// into snapshots, as the effect starts; during the effect only the two
/// snapshots show. When a snapshot cannot be made the scene changes at once.
class CCTransitionCrossFade : public CCTransitionScene {
 public:
  static CCTransitionCrossFade* create(float duration, CCScene* scene);

  void onEnter() override;
  /// Takes the snapshots away, then exits.
  void onExit() override;
  /// Nothing: the snapshots show instead of the scenes.
  void draw() override;
};

}  // namespace gx
