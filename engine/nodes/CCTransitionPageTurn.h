#pragma once

#include "engine/core/CCGeometry.h"
#include "engine/nodes/CCTransitionScene.h"

namespace gx {

class CCActionInterval;

/// The outgoing scene turns away like a page and uncovers the incoming
/// scene; played backwards, the incoming scene is laid down over the
/// outgoing one like a page. The page is a grid of 16 x 12 on a window wider
/// than high, else 12 x 16.
class CCTransitionPageTurn : public CCTransitionScene {
 public:
  /// A new transition, autoreleased; null when it cannot be initialised.
  static CCTransitionPageTurn* create(float duration, CCScene* scene, bool backwards);

  /// Stores the direction, then the base initialisation (whose scene order
  /// depends on it).
  virtual bool initWithDuration(float duration, CCScene* scene, bool backwards);
  using CCTransitionScene::initWithDuration;
  /// Backwards, the incoming scene is drawn on top.
  void orderScenes() override;
  void onEnter() override;

  /// The page turn over a grid of `size`, played backwards when the
  /// transition is.
  CCActionInterval* actionWithSize(const CCSize& size);

  bool isBackwards() const { return m_back; }

 private:
  bool m_back = false;
};

}  // namespace gx
