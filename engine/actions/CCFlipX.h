#pragma once

#include "engine/actions/CCActionInstant.h"

namespace gx {

/// Flips its target sprite horizontally (or back). A target that is not a
/// sprite is left alone with a log line.
class CCFlipX : public CCActionInstant {
 public:
  static CCFlipX* create(bool flip);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A flip to the opposite value, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCFlipX() = default;

  bool m_flip = false;
};

/// Flips its target sprite vertically (or back). A target that is not a
/// sprite is left alone with a log line.
class CCFlipY : public CCActionInstant {
 public:
  static CCFlipY* create(bool flip);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A flip to the opposite value, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCFlipY() = default;

  bool m_flip = false;
};

}  // namespace gx
