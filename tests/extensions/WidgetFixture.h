#pragma once

#include <string>
#include <vector>

#include "support/GLTestContext.h"
#include "support/TemporaryFolder.h"

namespace gx {
class CCNode;
class CCTexture2D;
}  // namespace gx

namespace gx::test {

class TestGLView;

/// Fixture for widget tests: the offscreen GL context, a temporary folder as
/// the only search path, content scale 1 and a 256 x 256 test view on the
/// director. Afterwards the director, the caches and the view go.
class WidgetTest : public GLTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Drains the autorelease pool, as the end of a frame does.
  static void drainPool();
  /// A texture of one colour made from raw pixels, autoreleased.
  static CCTexture2D* solidTexture(Rgba color, int side = 8);
  /// Draws the node into a cleared black frame (one unit per pixel, origin
  /// bottom left) and reads it back, bottom row first.
  static std::vector<Rgba> drawFrame(CCNode* node);
  static Rgba pixel(const std::vector<Rgba>& frame, int x, int y) { return frame[y * 256 + x]; }

  TemporaryFolder m_folder;
  TestGLView* m_view = nullptr;
};

}  // namespace gx::test
