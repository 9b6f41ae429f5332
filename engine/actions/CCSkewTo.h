#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Skews a node to absolute skew angles (degrees), the shorter way. The
/// start skew X is reduced modulo 180 and the start skew Y modulo 360.
class CCSkewTo : public CCActionInterval {
 public:
  static CCSkewTo* create(float duration, float skewX, float skewY);

  /// Stores the duration and the end skews.
  virtual bool initWithDuration(float duration, float skewX, float skewY);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 protected:
  CCSkewTo() = default;

  float m_skewX = 0;  // the deltas of a skew-by; 0 in a skew-to
  float m_skewY = 0;
  float m_startSkewX = 0;
  float m_startSkewY = 0;
  float m_endSkewX = 0;
  float m_endSkewY = 0;
  float m_deltaX = 0;
  float m_deltaY = 0;
};

/// Skews a node by angles relative to its skew at start (not wrapped).
class CCSkewBy : public CCSkewTo {
 public:
  static CCSkewBy* create(float duration, float deltaSkewX, float deltaSkewY);

  /// Stores the duration, the deltas and (until the first start) the end skews.
  bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY) override;

  /// A skew-by with the same deltas.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  /// A skew by the negated deltas, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCSkewBy() = default;
};

}  // namespace gx
