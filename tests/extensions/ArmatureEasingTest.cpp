// Every easing curve at the quarter points against the curves computed in
// long double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "engine/extensions/armature/CCArmatureEasing.h"

namespace gx::test {
namespace {

using extension::CCArmatureEasing;
using Real = long double;

// Recomputes each easing curve in long double and compares the engine's float results with it. The
// reference is one switch on the curve number, with the bounce shape kept apart because three
// curves build on it. One test walks through every number at five points, and the other checks
// that the in-out curves meet at the middle and finish exactly at 1.
const Real kPi = 3.14159265358979323846264338327950288L;

// Four parabolas that join at height 1. Since 2.75 squared is 7.5625, the first reaches 1 at t =
// 1/2.75; the second starts there at 7.5625 * (0.5/2.75)² + 0.75 = 1 and dips to 0.75 midway.
Real bounceOut(Real t) {
  if (t < 1 / 2.75L) return 7.5625L * t * t;
  if (t < 2 / 2.75L) return 7.5625L * (t - 1.5L / 2.75L) * (t - 1.5L / 2.75L) + 0.75L;
  if (t < 2.5L / 2.75L) return 7.5625L * (t - 2.25L / 2.75L) * (t - 2.25L / 2.75L) + 0.9375L;
  return 7.5625L * (t - 2.625L / 2.75L) * (t - 2.625L / 2.75L) + 0.984375L;
}

Real expected(int type, Real t) {
  // Time doubled for the in-out curves: below 1 is the first half, and 1 itself already belongs to
  // the second.
  const Real u = 2 * t;
  const Real s = 1.70158L * 1.525L;
  switch (type) {
    case 0: return t;
    case 1: return 1 - std::cos(t * kPi / 2);
    case 2: return -0.5L * (std::cos(kPi * t) - 1);
    case 3: return std::sin(t * kPi / 2);
    case 4: return t * t;
    case 5: return -t * (t - 2);
    case 6: return u < 1 ? 0.5L * u * u : -0.5L * ((u - 1) * (u - 3) - 1);
    case 7: return t * t * t;
    case 8: return std::pow(t - 1, 3) + 1;
    case 9: return u < 1 ? 0.5L * u * u * u : 0.5L * (std::pow(u - 2, 3) + 2);
    case 10: return std::pow(t, 4);
    case 11: return 1 - std::pow(t - 1, 4);
    case 12: return u < 1 ? 0.5L * std::pow(u, 4) : -0.5L * (std::pow(u - 2, 4) - 2);
    case 13: return std::pow(t, 5);
    case 14: return std::pow(t - 1, 5) + 1;
    case 15: return u < 1 ? 0.5L * std::pow(u, 5) : 0.5L * (std::pow(u - 2, 5) + 2);
    // The bare power would give 2^-10 at t = 0, not 0, so the end point is set apart. The other
    // exponential and elastic curves do the same where they would miss their ends.
    case 16: return t == 0 ? 0 : std::pow(2.0L, 10 * (t - 1));
    case 17: return t == 1 ? 1 : 1 - std::pow(2.0L, -10 * t);
    case 18:
      if (t == 0 || t == 1) return t;
      return u < 1 ? 0.5L * std::pow(2.0L, 10 * (u - 1)) : 0.5L * (2 - std::pow(2.0L, -10 * (u - 1)));
    case 19: return 1 - std::sqrt(1 - t * t);
    case 20: return std::sqrt(1 - (t - 1) * (t - 1));
    case 21: return u < 1 ? -0.5L * (std::sqrt(1 - u * u) - 1) : 0.5L * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
    case 22:
      if (t == 0 || t == 1) return t;
      return -std::pow(2.0L, 10 * (t - 1)) * std::sin((t - 1 - 0.075L) * 2 * kPi / 0.3L);
    case 23:
      if (t == 0 || t == 1) return t;
      return std::pow(2.0L, -10 * t) * std::sin((t - 0.075L) * 2 * kPi / 0.3L) + 1;
    case 24:
      if (t == 0) return 0;
      // u is 2 exactly when t is 1.
      if (u == 2) return 1;
      if (u < 1) return -0.5L * std::pow(2.0L, 10 * (u - 1)) * std::sin((u - 1 - 0.1125L) * 2 * kPi / 0.45L);
      return 0.5L * std::pow(2.0L, -10 * (u - 1)) * std::sin((u - 1 - 0.1125L) * 2 * kPi / 0.45L) + 1;
    case 25: return t * t * (2.70158L * t - 1.70158L);
    case 26: return (t - 1) * (t - 1) * (2.70158L * (t - 1) + 1.70158L) + 1;
    case 27:
      return u < 1 ? 0.5L * u * u * ((s + 1) * u - s) : 0.5L * ((u - 2) * (u - 2) * ((s + 1) * (u - 2) + s) + 2);
    case 28: return 1 - bounceOut(1 - t);
    case 29: return bounceOut(t);
    // The first half is the bounce mirrored and halved. At t = 0.25, bounceOut(0.5) is 0.765625,
    // so the result is 0.5 * (1 - 0.765625) = 0.1171875.
    case 30: return t < 0.5L ? 0.5L * (1 - bounceOut(1 - 2 * t)) : 0.5L * bounceOut(2 * t - 1) + 0.5L;
    // Numbers without a case of their own use the same curve as case 2.
    default: return -0.5L * (std::cos(kPi * t) - 1);
  }
}

TEST(ArmatureEasingTest, EveryCurveAtTheQuarterPoints) {
  // Quarters are exact in binary, so widening t to long double adds no error to the reference.
  const float points[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  // 31 is one past the last numbered case, so the loop also covers the default branch.
  for (int type = 0; type <= 31; ++type) {
    for (float t : points) {
      const Real want = expected(type, t);
      // The curve is evaluated in double and rounded once to float: half a
      // float step of the value, plus the double evaluation's own error.
      const Real tolerance = std::fabs(want) * FLT_EPSILON / 2 + 1e-12L;
      // Where the expected value is 0 the relative part of the tolerance vanishes and only 1e-12
      // is left.
      EXPECT_NEAR(CCArmatureEasing::ease(type, t), static_cast<double>(want), static_cast<double>(tolerance))
          << "type " << type << " at t = " << t;
    }
  }
}

TEST(ArmatureEasingTest, InOutCurvesMeetAtTheMiddleAndEnd) {
  for (int type : {2, 6, 9, 12, 15, 18, 21, 24, 27, 30}) {
    EXPECT_FLOAT_EQ(CCArmatureEasing::ease(type, 0.5f), 0.5f) << "type " << type;
    // Exact equality, unlike the middle: an animation that has finished must land on its target,
    // not a rounding step away.
    EXPECT_EQ(CCArmatureEasing::ease(type, 1.0f), 1.0f) << "type " << type;
  }
  // 0.3 is not one of the quarter points, so the fallback is also compared with curve 2 away from
  // them.
  EXPECT_EQ(CCArmatureEasing::ease(31, 0.3f), CCArmatureEasing::ease(2, 0.3f));
}

}  // namespace
}  // namespace gx::test
