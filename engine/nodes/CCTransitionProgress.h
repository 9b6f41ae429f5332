#pragma once

#include "engine/nodes/CCTransitionScene.h"

namespace gx {

class CCProgressTimer;
class CCRenderTexture;

/// A snapshot of one scene, taken as the effect starts, is uncovered or
/// covered by a progress timer running from one percentage to another over
/// the duration, drawn over both scenes. A plain progress transition has no
/// timer, and one whose snapshot cannot be made has none either: both change
/// the scene at once.
class CCTransitionProgress : public CCTransitionScene {
 public:
  static CCTransitionProgress* create(float duration, CCScene* scene);

  /// The outgoing scene is drawn on top.
  void orderScenes() override;
  void onEnter() override;
  /// Takes the timer away, then exits.
  void onExit() override;

  /// The timer over the snapshot; none here.
  virtual CCProgressTimer* makeProgressNode(CCRenderTexture* texture);
  /// Chooses the snapshotted scene and the percentages: the outgoing scene,
  /// from 100 to 0.
  virtual void prepareProgress();

 protected:
  /// A timer of `type` over the texture's sprite, flipped upright; null
  /// when it cannot be made.
  static CCProgressTimer* timerOver(CCRenderTexture* texture, int type);
  /// The timer, set up, at `percentage` and centred on the window.
  static CCProgressTimer* placed(CCProgressTimer* timer, float percentage);

  float m_to = 0;
  float m_from = 0;
  CCScene* m_sceneToBeModified = nullptr;
};

/// A counter-clockwise radial wipe of the outgoing scene.
class CCTransitionProgressRadialCCW : public CCTransitionProgress {
 public:
  static CCTransitionProgressRadialCCW* create(float duration, CCScene* scene);
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
};

/// A clockwise radial wipe of the outgoing scene.
class CCTransitionProgressRadialCW : public CCTransitionProgress {
 public:
  static CCTransitionProgressRadialCW* create(float duration, CCScene* scene);
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
};

/// A horizontal bar wipe of the outgoing scene.
class CCTransitionProgressHorizontal : public CCTransitionProgress {
 public:
  static CCTransitionProgressHorizontal* create(float duration, CCScene* scene);
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
};

/// A vertical bar wipe of the outgoing scene.
class CCTransitionProgressVertical : public CCTransitionProgress {
 public:
  static CCTransitionProgressVertical* create(float duration, CCScene* scene);
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
};

/// The incoming scene's snapshot grows out of the centre over both live
/// scenes, which stay visible until the end.
class CCTransitionProgressInOut : public CCTransitionProgress {
 public:
  static CCTransitionProgressInOut* create(float duration, CCScene* scene);
  void orderScenes() override;
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
  /// The incoming scene, from 0 to 100.
  void prepareProgress() override;
};

/// The outgoing scene's snapshot shrinks into the centre.
class CCTransitionProgressOutIn : public CCTransitionProgress {
 public:
  static CCTransitionProgressOutIn* create(float duration, CCScene* scene);
  CCProgressTimer* makeProgressNode(CCRenderTexture* texture) override;
};

}  // namespace gx
