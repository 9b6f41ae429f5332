/*
 * Moves a camera's eye on a sphere by turning radius, zenith and azimuth into x, y and z. Creation
 * stores the parameters and the angle changes in radians; a start fills in whatever was left as
 * not-a-number from the camera and converts the start angles; updates then compute the eye from
 * these values alone. An update does not build on the eye's last position, so progress may jump or
 * run backwards.
 */
#include "engine/actions/CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/CCReverseTime.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

}  // namespace

CCFiniteTimeAction* CCActionCamera::reverse() { return CCReverseTime::create(this); }

CCOrbitCamera* CCOrbitCamera::create(float duration, float radius, float deltaRadius,
                                     float angleZ, float deltaAngleZ, float angleX,
                                     float deltaAngleX) {
  auto* action = new CCOrbitCamera();
  if (!action->initWithDuration(duration)) {
    action->release();
    return nullptr;
  }
  action->setParameters(radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
  action->autorelease();
  return action;
}

void CCOrbitCamera::setParameters(float radius, float deltaRadius, float angleZ,
                                  float deltaAngleZ, float angleX, float deltaAngleX) {
  m_radius = radius;
  m_deltaRadius = deltaRadius;
  m_angleZ = angleZ;
  m_deltaAngleZ = deltaAngleZ;
  m_angleX = angleX;
  m_deltaAngleX = deltaAngleX;
  m_radDeltaZ = deltaAngleZ * kDegreesToRadians;
  m_radDeltaX = deltaAngleX * kDegreesToRadians;
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* zone) {
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCOrbitCamera*>(zone->m_pCopyObject)
                                           : new CCOrbitCamera();
  // The base class fills this same object through the zone instead of making its own.
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->setParameters(m_radius, m_deltaRadius, m_angleZ, m_deltaAngleZ, m_angleX, m_deltaAngleX);
  return copy;
}

// The arcsine covers only -90 to 90 degrees, so for an eye with x below the centre's the angle is
// mirrored: an offset of x = -1, y = 1 gives 180 - 45 = 135 degrees.
void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
  if (!m_target) {
    CCLog("CCOrbitCamera::sphericalRadius: the action has no target");
    *newRadius = *zenith = *azimuth = 0;
    return;
  }
  float eyeX, eyeY, eyeZ, centerX, centerY, centerZ;
  CCCamera* camera = m_target->getCamera();
  camera->getEyeXYZ(&eyeX, &eyeY, &eyeZ);
  camera->getCenterXYZ(&centerX, &centerY, &centerZ);
  const float x = eyeX - centerX;
  const float y = eyeY - centerY;
  const float z = eyeZ - centerZ;
  float r = sqrtf(x * x + y * y + z * z);
  float s = sqrtf(x * x + y * y);
  // Keeps the divisions below defined. An eye straight along z from the centre gets azimuth 0; an
  // eye on the centre gets zenith pi / 2, as z / r is then 0 / FLT_EPSILON.
  if (s == 0) s = FLT_EPSILON;
  if (r == 0) r = FLT_EPSILON;
  *zenith = acosf(z / r);
  *azimuth = x < 0 ? kPi - asinf(y / s) : asinf(y / s);
  *newRadius = r / CCCamera::getZEye();
}

void CCOrbitCamera::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  if (!target) return;
  float radius, zenith, azimuth;
  sphericalRadius(&radius, &zenith, &azimuth);
  // The measured value replaces the not-a-number, so later starts and copies made after this one
  // use it and do not measure again.
  if (std::isnan(m_radius)) m_radius = radius;
  if (std::isnan(m_angleZ)) m_angleZ = zenith * kRadiansToDegrees;
  if (std::isnan(m_angleX)) m_angleX = azimuth * kRadiansToDegrees;
  m_radZ = m_angleZ * kDegreesToRadians;
  m_radX = m_angleX * kDegreesToRadians;
}

void CCOrbitCamera::update(float t) {
  if (!m_target) return;
  // With radius 1 and a change of 1, progress 0.5 gives 1.5 times getZEye. Zenith 0 puts the eye
  // on the z axis; zenith 90 and azimuth 0 put it on the x axis.
  const float r = (m_radius + m_deltaRadius * t) * CCCamera::getZEye();
  const float za = m_radZ + m_radDeltaZ * t;
  const float xa = m_radX + m_radDeltaX * t;
  m_target->getCamera()->setEyeXYZ(r * sinf(za) * cosf(xa), r * sinf(za) * sinf(xa),
                                   r * cosf(za));
}

}  // namespace gx
