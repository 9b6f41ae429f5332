#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Blinks a node a number of times: each of the equal slices of the duration
/// hides the node in its first half and shows it in its second. Stopping puts
/// back the node's own visibility flag found at start.
class CCBlink : public CCActionInterval {
 public:
  static CCBlink* create(float duration, unsigned int blinks);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void stop() override;
  void update(float t) override;
  /// A blink of the same duration and count, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCBlink() = default;

  unsigned int m_times = 0;
  bool m_originalVisible = false;
};

}  // namespace gx
