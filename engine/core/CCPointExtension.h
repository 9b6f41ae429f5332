#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

// Point arithmetic. Points double as 2D vectors; angles are in radians and
// computed in single precision.

CCPoint ccpNeg(const CCPoint& v);
CCPoint ccpAdd(const CCPoint& a, const CCPoint& b);
CCPoint ccpSub(const CCPoint& a, const CCPoint& b);
CCPoint ccpMult(const CCPoint& v, float s);
CCPoint ccpMidpoint(const CCPoint& a, const CCPoint& b);
float ccpDot(const CCPoint& a, const CCPoint& b);
float ccpCross(const CCPoint& a, const CCPoint& b);
/// v rotated 90 degrees counter-clockwise: (-y, x).
CCPoint ccpPerp(const CCPoint& v);
/// v rotated 90 degrees clockwise: (y, -x).
CCPoint ccpRPerp(const CCPoint& v);
/// The projection of a onto b.
CCPoint ccpProject(const CCPoint& a, const CCPoint& b);
/// a rotated by the direction b (complex product).
CCPoint ccpRotate(const CCPoint& a, const CCPoint& b);
/// The inverse of ccpRotate.
CCPoint ccpUnrotate(const CCPoint& a, const CCPoint& b);
float ccpLengthSQ(const CCPoint& v);
float ccpLength(const CCPoint& v);
float ccpDistanceSQ(const CCPoint& a, const CCPoint& b);
float ccpDistance(const CCPoint& a, const CCPoint& b);
/// v scaled to length 1; the zero vector gives non-finite members.
CCPoint ccpNormalize(const CCPoint& v);
/// The unit vector (cos, sin) of the angle.
CCPoint ccpForAngle(float angle);
/// The angle of v from the x axis.
float ccpToAngle(const CCPoint& v);
/// value limited to [min, max]; the bounds are swapped first when min > max.
float clampf(float value, float minInclusive, float maxInclusive);
CCPoint ccpClamp(const CCPoint& v, const CCPoint& minInclusive, const CCPoint& maxInclusive);
CCPoint ccpFromSize(const CCSize& size);
/// a * (1 - alpha) + b * alpha, per member.
CCPoint ccpLerp(const CCPoint& a, const CCPoint& b, float alpha);
/// True when b lies within variance of a on both axes (bounds inclusive).
bool ccpFuzzyEqual(const CCPoint& a, const CCPoint& b, float variance);
/// The product member by member.
CCPoint ccpCompMult(const CCPoint& a, const CCPoint& b);
/// The signed angle from a to b; 0 when its magnitude is below float epsilon.
float ccpAngleSigned(const CCPoint& a, const CCPoint& b);
/// The unsigned angle between a and b; 0 when below float epsilon.
float ccpAngle(const CCPoint& a, const CCPoint& b);
/// v rotated about pivot by angle.
CCPoint ccpRotateByAngle(const CCPoint& v, const CCPoint& pivot, float angle);

/// Intersects line AB with line CD. On success the crossing point is
/// A + S * (B - A) and C + T * (D - C). Fails, leaving S and T untouched, when
/// A equals B or C equals D. Parallel lines fail; coincident lines succeed
/// with S and T left undivided (one of them 0).
bool ccpLineIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D,
                      float* S, float* T);
/// True when segments AB and CD cross (S and T both within [0, 1]).
bool ccpSegmentIntersect(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);
/// The crossing point of lines AB and CD; the zero point when they do not cross.
CCPoint ccpIntersectPoint(const CCPoint& A, const CCPoint& B, const CCPoint& C, const CCPoint& D);

}  // namespace gx
