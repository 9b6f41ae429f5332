#pragma once

#include "engine/actions/CCActionEase.h"

namespace gx {

// Back curves, which overshoot (1.70158; 2.5949094 for the in-out curve).

/// t² (2.70158 t - 1.70158); below 0 early on. Reverse: `CCEaseBackOut`.
class CCEaseBackIn : public CCActionEase {
 public:
  static CCEaseBackIn* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseBackIn() = default;
};

/// Overshoots 1 before settling on it. Reverse: `CCEaseBackIn`.
class CCEaseBackOut : public CCActionEase {
 public:
  static CCEaseBackOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseBackOut() = default;
};

/// The in curve on the first half, the out curve on the second. Reverse: `CCEaseBackInOut`.
class CCEaseBackInOut : public CCActionEase {
 public:
  static CCEaseBackInOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseBackInOut() = default;
};

}  // namespace gx
