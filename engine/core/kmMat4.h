#pragma once

namespace gx {

struct kmVec3;

/// A 4 x 4 float matrix, column-major: the element of row r and column c is
/// mat[4 * c + r]; a translation lives in mat[12], mat[13], mat[14].
struct kmMat4 {
  float mat[16];
};

// Each function writes its result to `out` and returns it; a null result
// means the input was impossible and `out` is left untouched.

kmMat4* kmMat4Identity(kmMat4* out);
/// out = a x b; out may alias a or b.
kmMat4* kmMat4Multiply(kmMat4* out, const kmMat4* a, const kmMat4* b);
/// The inverse of m (Gauss-Jordan with full pivoting); null when m is singular.
kmMat4* kmMat4Invert(kmMat4* out, const kmMat4* m);
/// A perspective projection with the vertical field of view in degrees; null
/// when far equals near, the half angle's sine is 0 or aspect is 0.
kmMat4* kmMat4Perspective(kmMat4* out, float fovY, float aspect, float zNear, float zFar);
kmMat4* kmMat4Ortho(kmMat4* out, float left, float right, float bottom, float top, float nearVal,
                    float farVal);
/// The view matrix looking from eye towards centre with the given up direction.
/// An eye equal to the centre or an up parallel to the view has no defined result.
kmMat4* kmMat4LookAtTarget(kmMat4* out, const kmVec3* eye, const kmVec3* centre,
                           const kmVec3* up);

}  // namespace gx
