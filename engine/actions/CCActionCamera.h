#pragma once

#include "engine/actions/CCActionInterval.h"

namespace gx {

/// The base of the actions that move the eye of their target's camera.
class CCActionCamera : public CCActionInterval {
 public:
  /// A reverse-time around this action.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCActionCamera() = default;
};

/// Moves the eye of the target's camera on a sphere around the origin of
/// the camera's space, changing the radius, the zenith (from the z axis)
/// and the azimuth (from the x axis) linearly. Radii are in units of
/// `CCCamera::getZEye`; angles in degrees. A radius or angle given as
/// not-a-number is measured from the camera (eye relative to centre) at the
/// first start.
class CCOrbitCamera : public CCActionCamera {
 public:
  static CCOrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                               float deltaAngleZ, float angleX, float deltaAngleX);

  /// The target camera's eye relative to its centre: radius (in units of
  /// `getZEye`), zenith and azimuth in radians; zeros (logged) before
  /// a start.
  void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

  /// The degree fields as they are now; radian deltas recomputed.
  CCObject* copyWithZone(CCZone* zone) override;
  void startWithTarget(CCNode* target) override;
  void update(float t) override;

 private:
  CCOrbitCamera() = default;
  void setParameters(float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                     float angleX, float deltaAngleX);

  float m_radius = 0;
  float m_deltaRadius = 0;
  float m_angleZ = 0;
  float m_deltaAngleZ = 0;
  float m_angleX = 0;
  float m_deltaAngleX = 0;
  float m_radZ = 0;
  float m_radDeltaZ = 0;
  float m_radX = 0;
  float m_radDeltaX = 0;
};

}  // namespace gx
