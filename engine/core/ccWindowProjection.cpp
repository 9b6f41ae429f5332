/*
 * Maps points between window and GL space through the product of projection and model-view, held
 * in doubles. Window to GL inverts the product and sends the normalized device point back through
 * it; GL to window applies it directly and scales the result to the window. Both flip y, which
 * runs down in the window and up in device space.
 */
#include "engine/core/ccWindowProjection.h"

#include <cmath>
#include <utility>

#include "engine/core/kmMat4.h"

namespace gx {

namespace {

// A column-major 4 x 4 matrix of doubles.
struct Matrix {
  double m[16];
};

Matrix product(const kmMat4& a, const kmMat4& b) {
  Matrix out{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) {
        // The cast comes before the multiplication, so the product itself is formed in double
        // precision.
        sum += static_cast<double>(a.mat[4 * k + row]) * b.mat[4 * column + k];
      }
      out.m[4 * column + row] = sum;
    }
  }
  return out;
}

// Gauss-Jordan elimination with partial pivoting; false when singular.
bool invert(const Matrix& in, Matrix* out) {
  // The left half starts as the input and the right half as the identity; the row steps that turn
  // the left into the identity turn the right into the inverse.
  double a[4][8];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      a[row][column] = in.m[4 * column + row];
      a[row][column + 4] = row == column ? 1 : 0;
    }
  }
  for (int pivot = 0; pivot < 4; ++pivot) {
    int best = pivot;
    for (int row = pivot + 1; row < 4; ++row) {
      if (std::fabs(a[row][pivot]) > std::fabs(a[best][pivot])) best = row;
    }
    // The largest candidate is zero, so no row can supply a pivot.
    if (a[best][pivot] == 0) return false;
    std::swap(a[pivot], a[best]);
    const double scale = 1 / a[pivot][pivot];
    for (double& value : a[pivot]) value *= scale;
    for (int row = 0; row < 4; ++row) {
      if (row == pivot || a[row][pivot] == 0) continue;
      // Copied before the loop, which overwrites this element.
      const double factor = a[row][pivot];
      for (int column = 0; column < 8; ++column) a[row][column] -= factor * a[pivot][column];
    }
  }
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) out->m[4 * column + row] = a[row][column + 4];
  }
  return true;
}

// m x (x, y, z, 1), divided by w.
void transformPoint(const Matrix& m, double x, double y, double z, double* outX, double* outY) {
  const double w = m.m[3] * x + m.m[7] * y + m.m[11] * z + m.m[15];
  *outX = (m.m[0] * x + m.m[4] * y + m.m[8] * z + m.m[12]) / w;
  *outY = (m.m[1] * x + m.m[5] * y + m.m[9] * z + m.m[13]) / w;
}

}  // namespace

bool ccWindowToGL(const kmMat4& projection, const kmMat4& modelView, const CCSize& window,
                  const CCPoint& point, CCPoint* glPoint) {
  const Matrix transform = product(projection, modelView);
  Matrix inverse;
  if (!invert(transform, &inverse)) return false;
  // The GL origin (0, 0, 0, 1) picks out the last column, so this is its z divided by its w.
  const double depth = transform.m[14] / transform.m[15];
  double x = 0;
  double y = 0;
  // In a window of 800 x 600, the point (600, 150) becomes (0.5, 0.5) in device space.
  transformPoint(inverse, 2.0 * point.x / window.width - 1.0, 1.0 - 2.0 * point.y / window.height, depth, &x,
                 &y);
  *glPoint = CCPoint(static_cast<float>(x), static_cast<float>(y));
  return true;
}

CCPoint ccGLToWindow(const kmMat4& projection, const kmMat4& modelView, const CCSize& window,
                     const CCPoint& point) {
  double x = 0;
  double y = 0;
  transformPoint(product(projection, modelView), point.x, point.y, 0, &x, &y);
  // The reverse mapping: device (0.5, 0.5) in a window of 800 x 600 gives (600, 150).
  return CCPoint(static_cast<float>(window.width * (x * 0.5 + 0.5)),
                 static_cast<float>(window.height * (0.5 - y * 0.5)));
}

}  // namespace gx
