#pragma once

#include <vector>

#include "engine/actions/CCActionInterval.h"

namespace gx {

class CCAnimation;
class CCSpriteFrame;

/// Plays a sprite-frame animation on a sprite: every frame is shown once per
/// loop, in order, even when one long frame time skips several. With the
/// animation's restore flag, stopping puts back the frame the sprite showed
/// at start. A target that is not a sprite is left alone (logged at start).
/// Played back (its progress going down), it shows the frame of its
/// progress again, down to its first, where it holds.
class CCAnimate : public CCActionInterval {
 public:
  /// An animate of `animation` (retained) lasting its duration times its
  /// loops, autoreleased; null (logged) for a null animation.
  static CCAnimate* create(CCAnimation* animation);

  ~CCAnimate() override;

  virtual CCAnimation* getAnimation() { return m_animation; }
  /// Retains the new animation and releases the old one.
  virtual void setAnimation(CCAnimation* animation);

  /// An animate of a copy of the animation.
  CCObject* copyWithZone(CCZone* zone) override;
  /// Starts at the first frame; the frame start times are taken from the
  /// animation's frames as they are now.
  void startWithTarget(CCNode* target) override;
  void stop() override;
  void update(float t) override;
  /// An animate of copies of the frames, last first, with the same delay
  /// per unit, loops and restore flag; autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCAnimate() = default;
  bool initWithAnimation(CCAnimation* animation);
  /// The start of each frame as a fraction of one pass.
  void computeSplitTimes();

  CCAnimation* m_animation = nullptr;
  std::vector<float> m_splitTimes;
  int m_nextFrame = 0;
  CCSpriteFrame* m_origFrame = nullptr;
  unsigned int m_executedLoops = 0;
};

}  // namespace gx
