#pragma once

#include <ostream>
#include <vector>

#include "support/GLTestContext.h"

namespace gx {
class CCRenderTexture;
}

namespace gx::test {

/// A window the game may run in: its frame in pixels (inside the tests'
/// 256 x 256 surface), the policy that fits the design into it and the
/// content scale.
struct WindowShape {
  int width, height;
  int policy;
  float contentScale;
};

void PrintTo(const WindowShape& shape, std::ostream* out);

/// Shapes around a 128 x 96 design: its own size, twice it, wider and
/// taller windows under show-all and no-border, and content scale 2.
const std::vector<WindowShape>& windowShapes();

/// A picture read back, bottom row first, with how its pixels map to the
/// design's points: pixel (i, j) covers the points from
/// ((i - originX) / scale, (j - originY) / scale), `scale` pixels a point.
struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  float originX = 0, originY = 0, scale = 1;

  const Rgba& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/// Counts the pixels of `picture` that differ from `expected` at their
/// centre's design point, leaving out the pixels within `margin` pixels of
/// an edge `expected` names (`isEdge`); `checked` counts the others.
template <typename Expected, typename IsEdge>
int countWrong(const Picture& picture, Expected expected, IsEdge isEdge, float margin,
               int* checked) {
  int wrong = 0;
  *checked = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const float px = (static_cast<float>(x) + 0.5f - picture.originX) / picture.scale;
      const float py = (static_cast<float>(y) + 0.5f - picture.originY) / picture.scale;
      if (isEdge(px, py, margin / picture.scale)) continue;
      ++*checked;
      if (picture.at(x, y) != expected(px, py)) ++wrong;
    }
  }
  return wrong;
}

/// Fixture of tests that draw a design in windows of many shapes: the
/// director with depth test off and the 2D projection, content scale 1
/// and a 128 x 96 design in a 128 x 96 frame until `useShape`. Afterwards
/// the view, the caches and the pool go.
class WindowShapeTest : public GLTest {
 protected:
  static constexpr float kDesignWidth = 128;
  static constexpr float kDesignHeight = 96;

  void SetUp() override;
  void TearDown() override;

  /// A new view of the shape's frame with the design (128 x 96 unless
  /// given) fitted by its policy, at its content scale.
  void useShape(const WindowShape& shape, float designWidth = kDesignWidth,
                float designHeight = kDesignHeight);
  /// The window's frame as the last frame left it.
  static Picture readWindow();
  /// The render texture's pixels.
  static Picture readTexture(CCRenderTexture* texture);
};

}  // namespace gx::test
