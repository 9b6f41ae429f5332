#pragma once

#include "engine/rendering/CCSprite.h"

namespace gx {

/// One drawn piece of the big world map: a sprite drawn without children,
/// culling or batching.
class CCBigMapSprite : public CCSprite {
 public:
  /// A sprite over the whole texture, autoreleased; null when it cannot be made.
  static CCBigMapSprite* create(CCTexture2D* texture);

  /// When visible: the sprite under its transform, nothing else.
  void visit() override;
};

}  // namespace gx
