/*
 * Applies, combines and inverts 2D affine transforms, and expands them to 4 x 4 matrices for
 * OpenGL. Points are treated as row vectors, so Concat reads left to right, and Translate, Rotate
 * and Scale give what Concat would with the elementary transform as its first argument. The
 * functions share no state, and all but the matrix writer return their result by value.
 */
#include "engine/core/CCAffineTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/kmMat4.h"

namespace gx {

CCAffineTransform CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
  return {a, b, c, d, tx, ty};
}

CCAffineTransform CCAffineTransformMakeIdentity() { return CCAffineTransformIdentity; }

CCPoint CCPointApplyAffineTransform(const CCPoint& point, const CCAffineTransform& t) {
  const double x = point.x;
  const double y = point.y;
  return CCPoint(static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
                 static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty));
}

// The translation is left out because a size has no position. A mirroring transform can give
// negative sizes: a of -1 turns width 5 into -5.
CCSize CCSizeApplyAffineTransform(const CCSize& size, const CCAffineTransform& t) {
  const double w = size.width;
  const double h = size.height;
  return CCSize(static_cast<float>(double(t.a) * w + double(t.c) * h),
                static_cast<float>(double(t.b) * w + double(t.d) * h));
}

CCRect CCRectApplyAffineTransform(const CCRect& rect, const CCAffineTransform& t) {
  const float left = rect.getMinX();
  const float right = rect.getMaxX();
  const float bottom = rect.getMinY();
  const float top = rect.getMaxY();
  // All four corners are needed because rotation or skew can make any of them the extreme. A
  // quarter turn (a 0, b 1, c -1, d 0) takes the rect at (0, 0) sized 2 x 1 to x from -1 to 0 and
  // y from 0 to 2.
  const CCPoint corners[4] = {
      CCPointApplyAffineTransform(CCPoint(left, bottom), t),
      CCPointApplyAffineTransform(CCPoint(right, bottom), t),
      CCPointApplyAffineTransform(CCPoint(left, top), t),
      CCPointApplyAffineTransform(CCPoint(right, top), t),
  };
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const CCPoint& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return CCRect(minX, minY, maxX - minX, maxY - minY);
}

CCAffineTransform CCAffineTransformTranslate(const CCAffineTransform& t, float x, float y) {
  // The offset passes through the linear part of t: with a of 2 and tx of 10, moving by x 3 gives
  // tx 16.
  return {t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y};
}

CCAffineTransform CCAffineTransformRotate(const CCAffineTransform& t, float angle) {
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float k = static_cast<float>(std::cos(static_cast<double>(angle)));
  return {t.a * k + t.c * s, t.b * k + t.d * s, t.c * k - t.a * s, t.d * k - t.b * s, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformScale(const CCAffineTransform& t, float sx, float sy) {
  return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

CCAffineTransform CCAffineTransformConcat(const CCAffineTransform& t1, const CCAffineTransform& t2) {
  // Order matters: a shift by 5 followed by a scale of 2 gives tx 10, while the scale followed by
  // the shift gives tx 5.
  return {t1.a * t2.a + t1.b * t2.c,
          t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx,
          t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool CCAffineTransformEqualToTransform(const CCAffineTransform& t1, const CCAffineTransform& t2) {
  // No tolerance is applied, so results reached by different roundings can differ, and a NaN
  // member makes a transform unequal even to itself.
  return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
         t1.ty == t2.ty;
}

CCAffineTransform CCAffineTransformInvert(const CCAffineTransform& t) {
  // Divides by the determinant of the linear part. For a scale of 2 with tx 10, k is 1/4, giving a
  // scale of 0.5 and a tx of -5, which takes 10 back to 0.
  const float k = 1.0f / (t.a * t.d - t.b * t.c);
  return {k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx),
          k * (t.b * t.tx - t.a * t.ty)};
}

void ccAffineToGLMatrix(const CCAffineTransform& t, kmMat4* out) {
  std::memset(out->mat, 0, sizeof(out->mat));
  // Each group of four entries is one column: the images of x and y fill the first two, and the
  // translation sits in the last.
  out->mat[0] = t.a;
  out->mat[1] = t.b;
  out->mat[4] = t.c;
  out->mat[5] = t.d;
  out->mat[10] = 1.0f;
  out->mat[12] = t.tx;
  out->mat[13] = t.ty;
  out->mat[15] = 1.0f;
}

}  // namespace gx
