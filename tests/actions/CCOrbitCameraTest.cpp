#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/actions/CCActionCamera.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/core/CCCamera.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPoolManager.h"

namespace gx::test {
namespace {

class CCOrbitCameraTest : public testing::Test {
 protected:
  void TearDown() override { CCPoolManager::purgePoolManager(); }
};

struct Eye {
  float x, y, z;
};

Eye eyeOf(CCNode* node) {
  Eye e{};
  node->getCamera()->getEyeXYZ(&e.x, &e.y, &e.z);
  return e;
}

// The eye sits FLT_EPSILON from the origin; the float rounding of sines of
// angles near pi leaves terms of about 1e-7 x FLT_EPSILON.
constexpr float kTolerance = FLT_EPSILON * 1e-5f;

TEST_F(CCOrbitCameraTest, TheDefaultCameraIsOneUnitAboveItsCentre) {
  CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 0, 0, 0);
  orbit->startWithTarget(CCNode::create());
  float radius, zenith, azimuth;
  orbit->sphericalRadius(&radius, &zenith, &azimuth);
  EXPECT_EQ(radius, 1);
  EXPECT_EQ(zenith, 0);
  EXPECT_EQ(azimuth, 0);
}

TEST_F(CCOrbitCameraTest, AHalfTurnOfTheZenithCarriesTheEyeUnderTheOrigin) {
  CCNode* node = CCNode::create();
  CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 180, 0, 0);
  orbit->startWithTarget(node);
  const struct {
    float t;
    Eye eye;
  } steps[] = {{0, {0, 0, FLT_EPSILON}}, {0.5f, {FLT_EPSILON, 0, 0}}, {1, {0, 0, -FLT_EPSILON}}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.t);
    orbit->update(s.t);
    const Eye e = eyeOf(node);
    EXPECT_NEAR(e.x, s.eye.x, kTolerance);
    EXPECT_NEAR(e.y, s.eye.y, kTolerance);
    EXPECT_NEAR(e.z, s.eye.z, kTolerance);
  }
  EXPECT_TRUE(node->getCamera()->isDirty());
}

TEST_F(CCOrbitCameraTest, MissingValuesAreMeasuredFromTheCameraAndKeptByCopies) {
  CCNode* node = CCNode::create();
  // Eye 2 units of getZEye off the centre along +y: zenith 90, azimuth 90.
  node->getCamera()->setCenterXYZ(5, 0, 0);
  node->getCamera()->setEyeXYZ(5, 2 * FLT_EPSILON, 0);
  CCOrbitCamera* orbit = CCOrbitCamera::create(1, NAN, 0, NAN, 0, NAN, 90);
  orbit->startWithTarget(node);
  orbit->update(0);
  // Measured from the centre, placed around the origin.
  Eye e = eyeOf(node);
  EXPECT_NEAR(e.x, 0, kTolerance);
  EXPECT_NEAR(e.y, 2 * FLT_EPSILON, 2 * kTolerance);
  EXPECT_NEAR(e.z, 0, kTolerance);

  auto* copy = static_cast<CCOrbitCamera*>(orbit->copy());
  CCNode* other = CCNode::create();
  copy->startWithTarget(other);  // a default camera: nothing left to measure
  copy->update(1);               // azimuth 90 + 90
  e = eyeOf(other);
  EXPECT_NEAR(e.x, -2 * FLT_EPSILON, 2 * kTolerance);
  EXPECT_NEAR(e.y, 0, 2 * kTolerance);
  copy->release();
}

TEST_F(CCOrbitCameraTest, TheReverseIsAReverseTime) {
  CCOrbitCamera* orbit = CCOrbitCamera::create(1, 1, 0, 0, 180, 0, 0);
  EXPECT_NE(dynamic_cast<CCReverseTime*>(orbit->reverse()), nullptr);
}

}  // namespace
}  // namespace gx::test
