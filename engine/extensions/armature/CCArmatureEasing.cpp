/*
 * Turns a progress value into an eased one by a numbered curve. The public method passes straight
 * to one switch, which computes in double and is narrowed to float at the end; bounce and elastic
 * curves have helpers of their own. No state is kept, so the same input gives the same result.
 */
#include "engine/extensions/armature/CCArmatureEasing.h"

#include <cmath>

namespace gx::extension {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

// Four parabolas of equal steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. The first reaches 1 at t = 1 / 2.75, and the last ends at 0.015625 + 0.984375 = 1.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

double elasticIn(double t) {
  constexpr double period = 0.3;
  constexpr double s = period / 4;
  // The formula gives about -0.0005 at 0, so the start is returned exactly.
  if (t == 0) return 0;
  if (t == 1) return 1;
  return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / period);
}

double elasticOut(double t) {
  constexpr double period = 0.3;
  constexpr double s = period / 4;
  if (t == 0) return 0;
  // Without this the curve would end near 1.0005 instead of 1.
  if (t == 1) return 1;
  return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// Takes doubled progress, 0 to 2. Both halves give 0.5 at u = 1, so they join without a jump.
double elasticInOut(double u) {
  constexpr double period = 0.45;
  constexpr double s = period / 4;
  if (u == 0) return 0;
  if (u == 2) return 1;
  if (u < 1) return -0.5 * std::pow(2.0, 10 * (u - 1)) * std::sin((u - 1 - s) * 2 * kPi / period);
  return 0.5 * std::pow(2.0, -10 * (u - 1)) * std::sin((u - 1 - s) * 2 * kPi / period) + 1;
}

double curve(int type, double t) {
  // In-out curves switch formula at u = 1, the middle of the segment. For quad, t = 0.25 gives u =
  // 0.5 and 0.125.
  const double u = 2 * t;
  switch (type) {
    case 0: return t;
    case 1: return 1 - std::cos(t * kHalfPi);
    case 3: return std::sin(t * kHalfPi);
    case 4: return t * t;
    case 5: return -t * (t - 2);
    case 6: return u < 1 ? 0.5 * u * u : -0.5 * ((u - 1) * (u - 3) - 1);
    case 7: return t * t * t;
    case 8: return std::pow(t - 1, 3) + 1;
    case 9: return u < 1 ? 0.5 * u * u * u : 0.5 * (std::pow(u - 2, 3) + 2);
    case 10: return std::pow(t, 4);
    case 11: return 1 - std::pow(t - 1, 4);
    case 12: return u < 1 ? 0.5 * std::pow(u, 4) : -0.5 * (std::pow(u - 2, 4) - 2);
    case 13: return std::pow(t, 5);
    case 14: return std::pow(t - 1, 5) + 1;
    case 15: return u < 1 ? 0.5 * std::pow(u, 5) : 0.5 * (std::pow(u - 2, 5) + 2);
    // The power alone would start at about 0.001, hence the separate case for 0.
    case 16: return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1));
    case 17: return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t);
    case 18:
      if (t == 0) return 0;
      if (t == 1) return 1;
      return u < 1 ? 0.5 * std::pow(2.0, 10 * (u - 1)) : 0.5 * (2 - std::pow(2.0, -10 * (u - 1)));
    // Progress above 1 makes the root's argument negative and the result NaN, so callers must keep
    // t within 0 to 1.
    case 19: return 1 - std::sqrt(1 - t * t);
    case 20: return std::sqrt(1 - (t - 1) * (t - 1));
    case 21:
      return u < 1 ? -0.5 * (std::sqrt(1 - u * u) - 1) : 0.5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
    case 22: return elasticIn(t);
    case 23: return elasticOut(t);
    case 24: return elasticInOut(u);
    // Back curves leave the 0 to 1 range on purpose: t = 0.5 gives about -0.088, so the value
    // first moves away from its target.
    case 25: return t * t * (2.70158 * t - 1.70158);
    case 26: return (t - 1) * (t - 1) * (2.70158 * (t - 1) + 1.70158) + 1;
    case 27: {
      constexpr double s = 1.70158 * 1.525;
      if (u < 1) return 0.5 * u * u * ((s + 1) * u - s);
      return 0.5 * ((u - 2) * (u - 2) * ((s + 1) * (u - 2) + s) + 2);
    }
    case 28: return 1 - bounceOut(1 - t);
    case 29: return bounceOut(t);
    // Each half runs the bounce at double speed and half height; both meet at 0.5.
    case 30: return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 * bounceOut(2 * t - 1) + 0.5;
    default: return -0.5 * (std::cos(kPi * t) - 1);
  }
}

}  // namespace

float CCArmatureEasing::ease(int type, float t) { return static_cast<float>(curve(type, t)); }

}  // namespace gx::extension
