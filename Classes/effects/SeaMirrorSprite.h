#pragma once

#include "engine/rendering/CCSprite.h"

namespace gx {

class Effects;

/// The sprite that shows the sea behind its target's children. When the
/// target is cleaned up it tells its effect first, so that the effect stops
/// its update and can be freed with the waves that keep it; it stays the
/// effect's until the effect forgets it.
class SeaMirrorSprite : public CCSprite {
 public:
  /// A sprite over `texture` for `effect` (not retained), autoreleased; null when it cannot be made.
  static SeaMirrorSprite* create(CCTexture2D* texture, Effects* effect);

  void cleanup() override;
  /// The effect goes away: the mirror no longer reports to it.
  void forgetEffect() { m_effect = nullptr; }

 private:
  Effects* m_effect = nullptr;
};

}  // namespace gx
