#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/nodes/CCTransitionScene.h"

namespace gx {

/// The outgoing scene's tiles vanish in random order over the incoming
/// scene. The tile members use a grid of 12 rows and as many columns as fit
/// the window's shape, at least one.
class CCTransitionTurnOffTiles : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionTurnOffTiles* create(float duration, CCScene* scene);
  void onEnter() override;
  void orderScenes() override;
  /// The action as it is.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

/// The outgoing scene splits into three columns that slide away, then the
/// incoming scene's columns slide back together.
class CCTransitionSplitCols : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionSplitCols* create(float duration, CCScene* scene);
  void onEnter() override;
  /// The split over half the duration.
  virtual CCActionInterval* splitAction();
  /// Eases in and out at rate 3.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

/// As the column split, with three rows.
class CCTransitionSplitRows : public CCTransitionSplitCols {
 public:
  static CCTransitionSplitRows* create(float duration, CCScene* scene);
  CCActionInterval* splitAction() override;
};

/// The outgoing scene's tiles fade out from the bottom left to the top
/// right, uncovering the incoming scene.
class CCTransitionFadeTR : public CCTransitionScene, public CCTransitionEaseScene {
 public:
  static CCTransitionFadeTR* create(float duration, CCScene* scene);
  void onEnter() override;
  void orderScenes() override;
  /// The tile fade over a grid of `size`.
  virtual CCActionInterval* actionWithSize(const CCSize& size);
  /// The action as it is.
  CCActionInterval* easedAction(CCActionInterval* action) override;
};

/// The tiles fade from the top right to the bottom left.
class CCTransitionFadeBL : public CCTransitionFadeTR {
 public:
  static CCTransitionFadeBL* create(float duration, CCScene* scene);
  CCActionInterval* actionWithSize(const CCSize& size) override;
};

/// The tiles fade in rows from the bottom up.
class CCTransitionFadeUp : public CCTransitionFadeTR {
 public:
  static CCTransitionFadeUp* create(float duration, CCScene* scene);
  CCActionInterval* actionWithSize(const CCSize& size) override;
};

/// The tiles fade in rows from the top down.
class CCTransitionFadeDown : public CCTransitionFadeTR {
 public:
  static CCTransitionFadeDown* create(float duration, CCScene* scene);
  CCActionInterval* actionWithSize(const CCSize& size) override;
};

}  // namespace gx
