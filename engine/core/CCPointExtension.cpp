/*
 * Treats points as 2D vectors and builds larger operations from small ones: length rests on the
 * dot product, normalising on length, and the angle between two vectors on normalised copies. The
 * functions keep no state and return new values, except that ccpLineIntersect also writes through
 * pointers. The segment test and the crossing point both call it and read its S and T.
 */
#include "engine/core/CCPointExtension.h"

#include <cmath>
#include <utility>

namespace gx {

namespace {
constexpr float kPointEpsilon = 1.1920929e-7f;  // 2^-23
}

CCPoint ccpNeg(const CCPoint& v) { return CCPoint(-v.x, -v.y); }
CCPoint ccpAdd(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x + b.x, a.y + b.y); }
CCPoint ccpSub(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x - b.x, a.y - b.y); }
CCPoint ccpMult(const CCPoint& v, float s) { return CCPoint(v.x * s, v.y * s); }

CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b) {
  return CCPoint((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

float ccpDot(const CCPoint& a, const CCPoint& b) { return a.x * b.x + a.y * b.y; }
float ccpCross(const CCPoint& a, const CCPoint& b) { return a.x * b.y - a.y * b.x; }
CCPoint ccpPerp(const CCPoint& v) { return CCPoint(-v.y, v.x); }
CCPoint ccpRPerp(const CCPoint& v) { return CCPoint(v.y, -v.x); }

CCPoint ccpProject(const CCPoint& a, const CCPoint& b) {
  // Dividing by b's squared length means b need not be a unit vector: (2, 3) onto (4, 0) gives 8 /
  // 16 = 0.5 and so (2, 0). A zero b divides by zero.
  return ccpMult(b, ccpDot(a, b) / ccpDot(b, b));
}

CCPoint ccpRotate(const CCPoint& a, const CCPoint& b) {
  return CCPoint(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x);
}

CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b) {
  // Undoes ccpRotate only when b has length 1; otherwise the round trip scales a by b's squared
  // length.
  return CCPoint(a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y);
}

float ccpLengthSQ(const CCPoint& v) { return ccpDot(v, v); }
float ccpLength(const CCPoint& v) { return std::sqrt(ccpLengthSQ(v)); }
float ccpDistanceSQ(const CCPoint& a, const CCPoint& b) { return ccpLengthSQ(ccpSub(a, b)); }
float ccpDistance(const CCPoint& a, const CCPoint& b) { return ccpLength(ccpSub(a, b)); }
CCPoint ccpNormalize(const CCPoint& v) { return ccpMult(v, 1.0f / ccpLength(v)); }
CCPoint ccpForAngle(float angle) { return CCPoint(std::cos(angle), std::sin(angle)); }
float ccpToAngle(const CCPoint& v) { return std::atan2(v.y, v.x); }

float clampf(float value, float minInclusive, float maxInclusive) {
  if (minInclusive > maxInclusive) std::swap(minInclusive, maxInclusive);
  if (value < minInclusive) return minInclusive;
  if (value < maxInclusive) return value;
  // Reached at or above the maximum, and also by a NaN value, for which both comparisons above are
  // false.
  return maxInclusive;
}

CCPoint ccpClamp(const CCPoint& v, const CCPoint& minInclusive, const CCPoint& maxInclusive) {
  return CCPoint(clampf(v.x, minInclusive.x, maxInclusive.x),
                 clampf(v.y, minInclusive.y, maxInclusive.y));
}

CCPoint ccpFromSize(const CCSize& size) { return CCPoint(size.width, size.height); }

CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha) {
  // alpha is not limited to [0, 1]: from 10 to 20, an alpha of 1.5 gives -5 + 30 = 25.
  return ccpAdd(ccpMult(a, 1.0f - alpha), ccpMult(b, alpha));
}

bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance) {
  return a.x - variance <= b.x && b.x <= a.x + variance && a.y - variance <= b.y &&
         b.y <= a.y + variance;
}

CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b) { return CCPoint(a.x * b.x, a.y * b.y); }

float ccpAngleSigned(const CCPoint& a, const CCPoint& b) {
  const CCPoint a2 = ccpNormalize(a);
  const CCPoint b2 = ccpNormalize(b);
  // The cross product gives the sign, positive when b lies counter-clockwise from a: (1, 0) to (0,
  // 1) is atan2(1, 0), about 1.571.
  const float angle = std::atan2(a2.x * b2.y - a2.y * b2.x, ccpDot(a2, b2));
  return std::fabs(angle) < kPointEpsilon ? 0.0f : angle;
}

float ccpAngle(const CCPoint& a, const CCPoint& b) {
  const float angle = std::acos(ccpDot(ccpNormalize(a), ccpNormalize(b)));
  return std::fabs(angle) < kPointEpsilon ? 0.0f : angle;
}

CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle) {
  const CCPoint r = ccpSub(v, pivot);
  const float cosa = std::cos(angle);
  const float sina = std::sin(angle);
  return CCPoint(pivot.x + r.x * cosa - r.y * sina, pivot.y + r.y * cosa + r.x * sina);
}

bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                      float* S, float* T) {
  if (A.equals(B) || C.equals(D)) return false;
  const float BAx = B.x - A.x;
  const float BAy = B.y - A.y;
  const float DCx = D.x - C.x;
  const float DCy = D.y - C.y;
  const float ACx = A.x - C.x;
  const float ACy = A.y - C.y;

  // The cross product of the two directions. For A (0, 0), B (4, 4), C (0, 4), D (4, 0) it is -32;
  // S and T start at -16 and become 0.5, the point (2, 2).
  const float denom = DCy * BAx - DCx * BAy;
  *S = DCx * ACy - DCy * ACx;
  *T = BAx * ACy - BAy * ACx;
  // The lines are parallel, and returning here avoids dividing by 0. S is 0 when A lies on line
  // CD, T when C lies on line AB; the test is exact, with no tolerance.
  if (denom == 0.0f) return *S == 0.0f || *T == 0.0f;
  *S = *S / denom;
  *T = *T / denom;
  return true;
}

bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
  float S = 0.0f;
  float T = 0.0f;
  return ccpLineIntersect(A, B, C, D, &S, &T) && S >= 0.0f && S <= 1.0f && T >= 0.0f &&
         T <= 1.0f;
}

CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D) {
  float S = 0.0f;
  float T = 0.0f;
  // A real crossing at the origin returns the same value, so a caller that must tell the two apart
  // needs ccpLineIntersect itself.
  if (!ccpLineIntersect(A, B, C, D, &S, &T)) return CCPointZero;
  return CCPoint(A.x + S * (B.x - A.x), A.y + S * (B.y - A.y));
}

}  // namespace gx
