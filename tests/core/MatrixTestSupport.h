#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/core/kmGLMatrixStack.h"
#include "engine/core/kmMat4.h"

namespace gx::test {

/// A matrix from up to 16 values in column-major order (the first four are
/// the first column); missing values are 0.
inline kmMat4 makeMatrix(std::initializer_list<float> values) {
  kmMat4 m{};
  int i = 0;
  for (float v : values) m.mat[i++] = v;
  return m;
}

/// The matrix on top of the stack of `mode` (KM_GL_MODELVIEW, ...).
inline kmMat4 matrixOnTop(unsigned int mode) {
  kmMat4 m;
  kmGLGetMatrix(mode, &m);
  return m;
}

/// Expects every element of `actual` within `tolerance` of `expected`.
inline void expectMatrixNear(const kmMat4& actual, const kmMat4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.mat[i], expected.mat[i], tolerance) << "element " << i;
}

}  // namespace gx::test
