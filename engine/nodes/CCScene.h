#pragma once

#include "engine/core/CCNode.h"

namespace gx {

/// The root node that the director runs: scripts fill a scene with layers
/// and hand it to the director. A scene is placed by its lower-left corner
/// (it ignores its anchor point for positioning), has its anchor point in
/// the middle and, once initialised, the window's size.
class CCScene : public CCNode {
 public:
  /// A new initialised scene, autoreleased; null when `init` fails.
  static CCScene* create();

  CCScene();
  ~CCScene() override;

  /// Content size := the director's window size in points. Returns true.
  bool init();
};

}  // namespace gx
