#pragma once

#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/CCGeometry.h"
#include "support/GLTestContext.h"

namespace gx::test {

class TestGLView;

/// A game window of any shape for the drawing tests, whose own surface is
/// 256 x 256: a framebuffer of `width` x `height` pixels is bound as the
/// window's, and a test view of that frame shows the 1024 x 768 design under
/// `policy` (a `ResolutionPolicy`). The director is not touched: the test
/// hands it the view (`takeView`) by its own fixture's rule, and sets the
/// content scale. The framebuffer goes with the object; 0 is bound again.
class ShapedWindow {
 public:
  static constexpr float kDesignWidth = 1024;
  static constexpr float kDesignHeight = 768;

  ShapedWindow(int width, int height, int policy);
  ~ShapedWindow();
  ShapedWindow(const ShapedWindow&) = delete;
  ShapedWindow& operator=(const ShapedWindow&) = delete;

  /// The view, once; the caller or the director owns it from then on.
  TestGLView* takeView();

  /// The whole framebuffer, row 0 at the bottom.
  std::vector<Rgba> read() const;
  /// The design point shown at the centre of pixel (x, y), as the view's
  /// scale and viewport place the design.
  CCPoint designPoint(int x, int y) const;
  /// The pixel showing design point `point` (whole pixels, rounded down).
  void pixelOf(const CCPoint& point, int* x, int* y) const;
  /// Design points per pixel, the larger of the two axes.
  float pointsPerPixel() const;

  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  int m_width;
  int m_height;
  GLuint m_framebuffer = 0;
  GLuint m_texture = 0;
  GLuint m_depth = 0;
  TestGLView* m_view = nullptr;
  CCRect m_viewport;
  float m_scaleX = 1;
  float m_scaleY = 1;
};

/// A frame of the design drawn at 1024 x 768 (one pixel a point), with each
/// pixel's distance (whole pixels, the larger of the two axes) to the
/// nearest pixel of another colour, counted up to a cap.
struct DesignPicture {
  DesignPicture(std::vector<Rgba> frame, int cap);
  std::vector<Rgba> pixels;
  std::vector<int> edgeDistance;
};

/// How a frame of a shaped window agrees with the design's picture: pixels
/// compared, and those unlike.
struct DesignLikeness {
  int compared = 0;
  int unlike = 0;
};

/// Compares each pixel of `frame` (drawn in `window`) whose design point lies
/// inside the design and more than `margin` design points from every colour
/// edge of `design` with the design's colour there (1 per channel apart at
/// most). Reports the first few unlike pixels as test failures.
DesignLikeness compareWithDesign(const ShapedWindow& window, const std::vector<Rgba>& frame,
                                 const DesignPicture& design, float margin);

}  // namespace gx::test
