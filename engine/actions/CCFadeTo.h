#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

class CCRGBAProtocol;

/// Fades a node in from opacity 0 to 255, whatever its opacity at start.
/// Fades change only nodes with a colour and opacity (`CCRGBAProtocol`).
class CCFadeIn : public CCActionInterval {
 public:
  static CCFadeIn* create(float duration);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A fade-out of the same duration, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCFadeIn() = default;
};

/// Fades a node out from opacity 255 to 0.
class CCFadeOut : public CCActionInterval {
 public:
  static CCFadeOut* create(float duration);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A fade-in of the same duration, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCFadeOut() = default;
};

/// Fades a node from its opacity at start to an opacity. No reverse.
class CCFadeTo : public CCActionInterval {
 public:
  static CCFadeTo* create(float duration, unsigned char opacity);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCFadeTo() = default;

  unsigned char m_toOpacity = 0;
  unsigned char m_fromOpacity = 0;
};

/// The target's colour interface, or null when it has none.
CCRGBAProtocol* ccRGBATarget(CCNode* target);
/// A colour or opacity value computed in float, truncated toward zero and
/// held within 0 to 255 (an overshooting ease carries a fade or a tint past
/// its ends); 0 for a value that is no number.
unsigned char ccByteOf(float value);

}  // namespace gx
