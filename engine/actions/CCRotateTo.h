#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// Turns a node to absolute angles (degrees) on both rotation axes, the
/// shorter way round from the angles it has at start.
class CCRotateTo : public CCActionInterval {
 public:
  /// A rotation to `angle` on both axes, autoreleased.
  static CCRotateTo* create(float duration, float angle);

  /// Stores the duration and the end angles.
  virtual bool initWithDuration(float duration, float angleX, float angleY);

  CCObject* copyWithZone(CCZone* zone) override;
  /// Start angles reduced into (-360, 360); the turn is wrapped into
  /// [-180, 180].
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCRotateTo() = default;

  float m_endAngleX = 0;
  float m_startAngleX = 0;
  float m_deltaAngleX = 0;
  float m_endAngleY = 0;
  float m_startAngleY = 0;
  float m_deltaAngleY = 0;
};

/// Turns a node by angles (degrees) relative to its angles at start.
class CCRotateBy : public CCActionInterval {
 public:
  /// A turn by `angle` on both axes, autoreleased.
  static CCRotateBy* create(float duration, float angle);
  static CCRotateBy* create(float duration, float angleX, float angleY);

  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;
  /// A turn by the negated angles, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  CCRotateBy() = default;

  float m_angleX = 0;
  float m_startAngleX = 0;
  float m_angleY = 0;
  float m_startAngleY = 0;
};

/// The shorter turn from `start` to `end`: `end - start` brought into
/// [-180, 180].
float ccShorterTurn(float start, float end);

}  // namespace gx
