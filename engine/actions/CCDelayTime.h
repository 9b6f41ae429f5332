#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Waits for its duration and changes nothing.
class CCDelayTime : public CCActionInterval {
 public:
  /// A delay of `duration` seconds (0 lasts the smallest positive time),
  /// autoreleased.
  static CCDelayTime* create(float duration);

  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  /// A delay of the same duration, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCDelayTime() = default;
};

}  // namespace gx
