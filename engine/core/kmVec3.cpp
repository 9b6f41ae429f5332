/*
 * Sets vectors and transforms points, including the perspective division.
 */
#include "engine/core/kmVec3.h"

#include "engine/core/kmMat4.h"

namespace gx {

kmVec3* kmVec3Set(kmVec3* out, float x, float y, float z) {
  out->x = x;
  out->y = y;
  out->z = z;
  return out;
}

kmVec3* kmVec3TransformPoint(kmVec3* out, const kmVec3* v, const kmMat4* m) {
  const float* a = m->mat;
  // All four sums are finished before out is written, so out may be v. The resulting w must not be
  // 0.
  const float x = v->x * a[0] + v->y * a[4] + v->z * a[8] + a[12];
  const float y = v->x * a[1] + v->y * a[5] + v->z * a[9] + a[13];
  const float z = v->x * a[2] + v->y * a[6] + v->z * a[10] + a[14];
  const float w = v->x * a[3] + v->y * a[7] + v->z * a[11] + a[15];
  out->x = x / w;
  out->y = y / w;
  out->z = z / w;
  return out;
}

}  // namespace gx
