#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Scales a node to absolute scale factors.
class CCScaleTo : public CCActionInterval {
 public:
  /// One value scales both axes.
  static CCScaleTo* create(float duration, float scale);
  static CCScaleTo* create(float duration, float scaleX, float scaleY);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 protected:
  CCScaleTo() = default;
  void initWithDuration(float duration, float scaleX, float scaleY);

  float m_startScaleX = 1;
  float m_startScaleY = 1;
  float m_endScaleX = 1;  // the factors of a scale-by
  float m_endScaleY = 1;
  float m_deltaX = 0;
  float m_deltaY = 0;
};

/// Multiplies a node's scale at start by factors.
class CCScaleBy : public CCScaleTo {
 public:
  static CCScaleBy* create(float duration, float factor);
  static CCScaleBy* create(float duration, float factorX, float factorY);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  /// A scale by the inverse factors, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCScaleBy() = default;
};

}  // namespace gx
