#pragma once

#include "engine/actions/CCActionInstant.h"

namespace gx {

/// Makes its target visible.
class CCShow : public CCActionInstant {
 public:
  static CCShow* create();

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A hide action, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCShow() = default;
};

/// Hides its target.
class CCHide : public CCActionInstant {
 public:
  static CCHide* create();

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A show action, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCHide() = default;
};

/// Sets its target's own visibility to the opposite of what `isVisible`
/// answers (which is false under a hidden ancestor).
class CCToggleVisibility : public CCActionInstant {
 public:
  static CCToggleVisibility* create();

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;

 private:
  CCToggleVisibility() = default;
};

}  // namespace gx
