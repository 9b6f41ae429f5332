#pragma once

#include "engine/actions/CCActionEase.h"

namespace gx {

// Sine curves.

/// 1 - cos(t π/2). Reverse: `CCEaseSineOut`.
class CCEaseSineIn : public CCActionEase {
 public:
  static CCEaseSineIn* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseSineIn() = default;
};

/// sin(t π/2). Reverse: `CCEaseSineIn`.
class CCEaseSineOut : public CCActionEase {
 public:
  static CCEaseSineOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseSineOut() = default;
};

/// -(cos(π t) - 1) / 2. Reverse: `CCEaseSineInOut`.
class CCEaseSineInOut : public CCActionEase {
 public:
  static CCEaseSineInOut* create(CCActionInterval* action);
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  CCActionInterval* reverse() override;
  /// The eased progress at `t`.
  static float ease(float t);

 private:
  CCEaseSineInOut() = default;
};

}  // namespace gx
