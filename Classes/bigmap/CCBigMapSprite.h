#pragma once

#include "engine/rendering/CCSprite.h"

namespace gx {

/// One drawn piece of the big world map: a sprite drawn without children,
/// culling or batching.
class CCBigMapSprite : public CCSprite {
 public:
  /// A sprite over the whole texture, autoreleased; null when it cannot be made.
  static CCBigMapSprite* create(CCTexture2D* texture);


 protected:
  /// Visited only when it and every ancestor are visible.
  bool beginVisit() override;
  /// The sprite under its transform, nothing else.
  void visitContents() override;
};

}  // namespace gx
