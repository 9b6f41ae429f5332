#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {

struct kmMat4;

/// A 2D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct CCAffineTransform {
  float a, b, c, d;
  float tx, ty;
};

inline const CCAffineTransform CCAffineTransformIdentity = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

// Scripts also see the Make and Apply functions under the same names with two
// leading underscores.

/// Builds a transform from its six members in field order.
CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
CCAffineTransform CCAffineTransformMakeIdentity();
/// The point mapped by t, computed in double precision and rounded once.
CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t);
/// The size mapped by the linear part of t, in double precision.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t);
/// The axis-aligned bounds of the rect's four corners mapped by t.
CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t);
/// t with a translation by (x, y) applied first.
CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y);
/// t with a rotation by angle radians applied first.
CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle);
/// t with a scaling by (sx, sy) applied first.
CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy);
/// t1 applied first, then t2.
CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2);
/// Exact equality of all six members.
bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2);
/// The inverse; a singular transform gives non-finite members.
CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t);

/// Writes t as a column-major 4 x 4 matrix (z untouched).
void ccAffineToGLMatrix(const CCAffineTransform& t, kmMat4* out);

}  // namespace gx
