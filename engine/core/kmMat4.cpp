/*
 * Builds and combines 4 x 4 transforms: identity, product, inverse, projections and view. The
 * functions share no state, and the two that can refuse their input do so before writing out. The
 * view matrix is assembled from the vector helpers and finished by kmMat4Multiply.
 */
#include "engine/core/kmMat4.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/kmVec3.h"

namespace gx {

namespace {

constexpr float kDegreesToRadians = 0.017453f;

typedef float Column __attribute__((vector_size(16)));

// Copies rather than casts, since a float array need not have the 16-byte alignment of Column.
Column loadColumn(const float* p) {
  Column c;
  std::memcpy(&c, p, sizeof(c));
  return c;
}

kmVec3 subtract(const kmVec3& a, const kmVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

kmVec3 cross(const kmVec3& a, const kmVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v must not have zero length: 0 / 0 would turn the components into NaN.
kmVec3 normalise(const kmVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

}  // namespace

kmMat4* kmMat4Identity(kmMat4* out) {
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = out->mat[5] = out->mat[10] = out->mat[15] = 1.0f;
  return out;
}

kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b) {
  // Column j of the product is the sum over k of column k of a times b[4j + k];
  // it is built in a temporary so that out may alias a or b.
  const Column a0 = loadColumn(a->mat);
  const Column a1 = loadColumn(a->mat + 4);
  const Column a2 = loadColumn(a->mat + 8);
  const Column a3 = loadColumn(a->mat + 12);
  float product[16];
  for (int j = 0; j < 4; ++j) {
    const float* bj = b->mat + 4 * j;
    // Each scalar multiplies all four lanes. With b a translation by (2, 0, 0), its last column
    // (2, 0, 0, 1) gives a0 * 2 + a3.
    const Column c = a0 * bj[0] + a1 * bj[1] + a2 * bj[2] + a3 * bj[3];
    std::memcpy(product + 4 * j, &c, sizeof(c));
  }
  std::memcpy(out->mat, product, sizeof(product));
  return out;
}

kmMat4* kmMat4Invert(kmMat4* out, const kmMat4* m) {
  // Gauss-Jordan elimination with full pivoting, in place on a row-indexed copy.
  float a[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) a[r][c] = m->mat[4 * c + r];

  // One flag serves row and column alike, because the swap below moves each pivot onto the
  // diagonal.
  int pivotUsed[4] = {0, 0, 0, 0};
  int pivotRow[4];
  int pivotColumn[4];
  for (int i = 0; i < 4; ++i) {
    float largest = 0.0f;
    int row = 0;
    int column = 0;
    for (int j = 0; j < 4; ++j) {
      if (pivotUsed[j]) continue;
      for (int k = 0; k < 4; ++k) {
        if (pivotUsed[k]) continue;
        // The >= matters when only zeros remain: it still selects an unused index, so the zero
        // test below sees a singular matrix instead of an old pivot's cell.
        if (std::fabs(a[j][k]) >= largest) {
          largest = std::fabs(a[j][k]);
          row = j;
          column = k;
        }
      }
    }
    pivotUsed[column] = 1;
    if (row != column) {
      for (int l = 0; l < 4; ++l) std::swap(a[row][l], a[column][l]);
    }
    pivotRow[i] = row;
    pivotColumn[i] = column;
    if (a[column][column] == 0.0f) return nullptr;

    const float inverse = 1.0f / a[column][column];
    // The inverse grows in the cells that elimination frees: storing 1 before scaling leaves 1 /
    // pivot here, so a pivot of 4 becomes 0.25.
    a[column][column] = 1.0f;
    for (int l = 0; l < 4; ++l) a[column][l] *= inverse;
    for (int r = 0; r < 4; ++r) {
      if (r == column) continue;
      const float factor = a[r][column];
      a[r][column] = 0.0f;
      for (int l = 0; l < 4; ++l) a[r][l] -= a[column][l] * factor;
    }
  }
  // Rows swapped in the input correspond to columns swapped in the inverse, undone last swap
  // first.
  for (int l = 3; l >= 0; --l) {
    if (pivotRow[l] == pivotColumn[l]) continue;
    for (int r = 0; r < 4; ++r) std::swap(a[r][pivotRow[l]], a[r][pivotColumn[l]]);
  }

  // Written only now, so out may be m itself.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->mat[4 * c + r] = a[r][c];
  return out;
}

kmMat4* kmMat4Perspective(kmMat4* out, float fovY, float aspect, float zNear, float zFar) {
  const float r = (fovY / 2.0f) * kDegreesToRadians;
  const double sine = std::sin(static_cast<double>(r));
  const float deltaZ = zFar - zNear;
  if (deltaZ == 0.0f || static_cast<float>(sine) == 0.0f || aspect == 0.0f) return nullptr;

  const float cotangent = static_cast<float>(std::cos(static_cast<double>(r)) / sine);
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = cotangent / aspect;
  out->mat[5] = cotangent;
  // Maps depth -zNear to -1 and -zFar to 1 after the division by w = -z. With near 1 and far 3 the
  // terms are -2 and -3: z = -3 gives (6 - 3) / 3 = 1.
  out->mat[10] = -(zFar + zNear) / deltaZ;
  out->mat[11] = -1.0f;
  out->mat[14] = -2.0f * zNear * zFar / deltaZ;
  return out;
}

kmMat4* kmMat4Ortho(kmMat4* out, float left, float right, float bottom, float top, float nearVal,
                    float farVal) {
  // Nothing is checked here: the two bounds of each pair must differ. Left 0 and right 480 give x
  // * 2 / 480 - 1, so 0 maps to -1 and 480 to 1.
  std::memset(out->mat, 0, sizeof(out->mat));
  out->mat[0] = 2.0f / (right - left);
  out->mat[5] = 2.0f / (top - bottom);
  out->mat[10] = -2.0f / (farVal - nearVal);
  out->mat[12] = -((right + left) / (right - left));
  out->mat[13] = -((top + bottom) / (top - bottom));
  out->mat[14] = -((farVal + nearVal) / (farVal - nearVal));
  out->mat[15] = 1.0f;
  return out;
}

kmMat4* kmMat4LookAtTarget(kmMat4* out, const kmVec3* eye, const kmVec3* centre,
                           const kmVec3* up) {
  const kmVec3 f = normalise(subtract(*centre, *eye));
  const kmVec3 s = normalise(cross(f, normalise(*up)));
  // Already of unit length, as s and f are perpendicular unit vectors.
  const kmVec3 u = cross(s, f);

  kmMat4 view;
  std::memset(view.mat, 0, sizeof(view.mat));
  view.mat[0] = s.x;
  view.mat[4] = s.y;
  view.mat[8] = s.z;
  view.mat[1] = u.x;
  view.mat[5] = u.y;
  view.mat[9] = u.z;
  // Negated because the view looks down its negative z axis.
  view.mat[2] = -f.x;
  view.mat[6] = -f.y;
  view.mat[10] = -f.z;
  view.mat[15] = 1.0f;

  kmMat4 translation;
  kmMat4Identity(&translation);
  translation.mat[12] = -eye->x;
  translation.mat[13] = -eye->y;
  translation.mat[14] = -eye->z;
  // The translation is the right-hand factor, so it applies first and brings the eye to the origin
  // before the rotation.
  return kmMat4Multiply(out, &view, &translation);
}

}  // namespace gx
