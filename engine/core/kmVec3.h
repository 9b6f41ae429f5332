#pragma once

namespace gx {

struct kmMat4;

struct kmVec3 {
  float x;
  float y;
  float z;
};

kmVec3* kmVec3Set(kmVec3* out, float x, float y, float z);
/// out = m x (v, 1) with x, y and z divided by the resulting w.
kmVec3* kmVec3TransformPoint(kmVec3* out, const kmVec3* v, const kmMat4* m);

}  // namespace gx
