#pragma once

#include "engine/actions/CCActionEase.h"

namespace gx {

/// Bounce curves. This base passes the progress unchanged and reverses into
/// itself; `bounceTime` is the curve the three bounce eases share.
class CCEaseBounce : public CCActionEase {
 public:
  static CCEaseBounce* create(CCActionInterval* action);

  /// Four falling arcs that end at 1: b(0) = 0, b(1) = 1.
  static float bounceTime(float t);

  CCObject* copyWithZone(CCZone* zone) override;
  CCActionInterval* reverse() override;

 protected:
  CCEaseBounce() = default;
};

/// 1 - b(1 - t). Reverse: `CCEaseBounceOut`.
class CCEaseBounceIn : public CCEaseBounce {
 public:
  static CCEaseBounceIn* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseBounceIn() = default;
};

/// b(t). Reverse: `CCEaseBounceIn`.
class CCEaseBounceOut : public CCEaseBounce {
 public:
  static CCEaseBounceOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseBounceOut() = default;
};

/// The in curve on the first half, the out curve on the second. Reverse:
/// itself.
class CCEaseBounceInOut : public CCEaseBounce {
 public:
  static CCEaseBounceInOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;

 private:
  CCEaseBounceInOut() = default;
};

}  // namespace gx
