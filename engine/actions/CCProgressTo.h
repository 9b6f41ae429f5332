#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

class CCProgressTimer;

/// Drives a progress timer's percentage from its value at start to an end
/// percentage; a full timer (100) starts again from 0. A target that is not
/// a progress timer is left alone (logged at start). No reverse.
class CCProgressTo : public CCActionInterval {
 public:
  static CCProgressTo* create(float duration, float percent);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCProgressTo() = default;

  float m_to = 0;
  float m_from = 0;
  CCProgressTimer* m_timer = nullptr;
};

/// Drives a progress timer's percentage from one given percentage to
/// another. A target that is not a progress timer is left alone.
class CCProgressFromTo : public CCActionInterval {
 public:
  static CCProgressFromTo* create(float duration, float fromPercentage, float toPercentage);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// The same duration with the two percentages exchanged, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCProgressFromTo() = default;

  float m_to = 0;
  float m_from = 0;
  CCProgressTimer* m_timer = nullptr;
};

}  // namespace gx
