#pragma once

#include "engine/actions/CCActionEase.h"

namespace gx {

// Exponential curves, 2^(10(t - 1)) in and 1 - 2^(-10t) out; each starts
// exactly at 0 and ends exactly at 1.

/// 2^(10(t - 1)) - 0.001, exactly 0 at t = 0 and 1 at t = 1. Reverse: `CCEaseExponentialOut`.
class CCEaseExponentialIn : public CCActionEase {
 public:
  static CCEaseExponentialIn* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseExponentialIn() = default;
};

/// 1 - 2^(-10t), exactly 1 at t = 1. Reverse: `CCEaseExponentialIn`.
class CCEaseExponentialOut : public CCActionEase {
 public:
  static CCEaseExponentialOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseExponentialOut() = default;
};

/// The in curve on the first half, the out curve on the second; exactly 0 and 1 at the ends.
/// Reverse: `CCEaseExponentialInOut`.
class CCEaseExponentialInOut : public CCActionEase {
 public:
  static CCEaseExponentialInOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseExponentialInOut() = default;
};

}  // namespace gx
