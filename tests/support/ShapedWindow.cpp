/*
 * Gives drawing tests an offscreen framebuffer of a chosen size and checks its pixels against a
 * picture of the design. The constructor leaves the framebuffer bound, so what is drawn next lands
 * there and read fetches it. The viewport and scale copied from the view map between pixels and
 * design points. compareWithDesign maps each window pixel into the DesignPicture and uses the edge
 * distances computed with that picture to pass over pixels close to a colour change.
 */
#include "support/ShapedWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "support/TestGLView.h"

namespace gx::test {

ShapedWindow::ShapedWindow(int width, int height, int policy) : m_width(width), m_height(height) {
  // The engine's state cache keeps what it bound: it is bound again after.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGenTextures(1, &m_texture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glGenRenderbuffers(1, &m_depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
  // The GL view's depth: 24 bits with 8 of stencil (GL_DEPTH24_STENCIL8_OES).
  glRenderbufferStorage(GL_RENDERBUFFER, 0x88F0, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &m_framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE))
      << width << " x " << height;
  m_view = new TestGLView(static_cast<float>(width), static_cast<float>(height));
  m_view->setDesignResolutionSize(kDesignWidth, kDesignHeight, policy);
  // Copied now because takeView gives the view away; the mappings below work without it, but don't
  // follow later changes to its resolution or policy.
  m_viewport = m_view->getViewPortRect();
  m_scaleX = m_view->getScaleX();
  m_scaleY = m_view->getScaleY();
}

ShapedWindow::~ShapedWindow() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &m_framebuffer);
  glDeleteRenderbuffers(1, &m_depth);
  glDeleteTextures(1, &m_texture);
  // Null once takeView has handed the view over, so only a view nobody took is deleted here.
  delete m_view;
}

TestGLView* ShapedWindow::takeView() {
  TestGLView* view = m_view;
  m_view = nullptr;
  return view;
}

std::vector<Rgba> ShapedWindow::read() const {
  std::vector<Rgba> frame(static_cast<size_t>(m_width) * m_height);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Reads whichever framebuffer is bound, so this window's must still be bound when read is
  // called.
  glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  return frame;
}

CCPoint ShapedWindow::designPoint(int x, int y) const {
  // The half moves from the pixel's corner to its centre. With origin 100 and scale 0.5, pixel 100
  // gives (100.5 - 100) / 0.5 = 1, and pixelOf takes 1 back to 100.5, rounded down to 100.
  return CCPoint((x + 0.5f - m_viewport.origin.x) / m_scaleX,
                 (y + 0.5f - m_viewport.origin.y) / m_scaleY);
}

void ShapedWindow::pixelOf(const CCPoint& point, int* x, int* y) const {
  *x = static_cast<int>(std::floor(point.x * m_scaleX + m_viewport.origin.x));
  *y = static_cast<int>(std::floor(point.y * m_scaleY + m_viewport.origin.y));
}

float ShapedWindow::pointsPerPixel() const { return std::max(1 / m_scaleX, 1 / m_scaleY); }

namespace {

bool near(const Rgba& a, const Rgba& b) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[i] - b[i]) > 1) return false;
  }
  return true;
}

// For each pixel of the 1024 x 768 reference, its distance (in whole pixels,
// the larger of the two axes) to the nearest pixel of another colour, up to
// `cap`.
std::vector<int> edgeDistances(const std::vector<Rgba>& reference, int cap) {
  const int w = static_cast<int>(ShapedWindow::kDesignWidth);
  const int h = static_cast<int>(ShapedWindow::kDesignHeight);
  // The cap also marks pixels not reached yet.
  std::vector<int> distance(reference.size(), cap);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgba& here = reference[static_cast<size_t>(y) * w + x];
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          if (!near(here, reference[static_cast<size_t>(ny) * w + nx])) {
            // Pixels on both sides of a colour change get 0. The picture's border is no edge, as
            // neighbours outside it are skipped.
            distance[static_cast<size_t>(y) * w + x] = 0;
          }
        }
      }
    }
  }
  // Each pass gives step to unreached pixels that touch one at step - 1, diagonals included. With
  // cap 4 the passes set 1, 2 and 3, and the rest stay at 4.
  for (int step = 1; step < cap; ++step) {
    std::vector<int> next = distance;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int& d = next[static_cast<size_t>(y) * w + x];
        if (d < cap) continue;
        for (int dy = -1; dy <= 1 && d == cap; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            if (distance[static_cast<size_t>(ny) * w + nx] == step - 1) {
              d = step;
              break;
            }
          }
        }
      }
    }
    distance.swap(next);
  }
  return distance;
}

}  // namespace

// The distances are computed from the member, since frame has been moved from; pixels must stay
// declared before edgeDistance.
DesignPicture::DesignPicture(std::vector<Rgba> frame, int cap)
    : pixels(std::move(frame)), edgeDistance(edgeDistances(pixels, cap)) {}

DesignLikeness compareWithDesign(const ShapedWindow& window, const std::vector<Rgba>& frame,
                                 const DesignPicture& design, float margin) {
  const int w = static_cast<int>(ShapedWindow::kDesignWidth);
  const int h = static_cast<int>(ShapedWindow::kDesignHeight);
  const int needed = static_cast<int>(std::ceil(margin));
  // Distances stop at the cap: with a cap of 3 and a margin of 2.5, needed is 3 and no pixel could
  // pass the test below.
  EXPECT_LT(needed, *std::max_element(design.edgeDistance.begin(), design.edgeDistance.end()))
      << "the design's distances are counted far enough";
  const std::vector<Rgba>& reference = design.pixels;
  const std::vector<int>& distance = design.edgeDistance;
  DesignLikeness likeness;
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x) {
      const CCPoint point = window.designPoint(x, y);
      const int rx = static_cast<int>(std::floor(point.x));
      const int ry = static_cast<int>(std::floor(point.y));
      // Drops points outside the design, such as bars around it, and a band along its border: with
      // needed 2, columns 2 to 1021 remain.
      if (rx < needed || ry < needed || rx >= w - needed || ry >= h - needed) continue;
      const size_t at = static_cast<size_t>(ry) * w + rx;
      if (distance[at] <= needed) continue;
      ++likeness.compared;
      const Rgba& got = frame[static_cast<size_t>(y) * window.width() + x];
      const Rgba& want = reference[at];
      if (near(got, want)) continue;
      // Every unlike pixel is counted, but only the first three are reported.
      if (++likeness.unlike <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "), design point (" << point.x << ", "
                      << point.y << "): " << int(got[0]) << "," << int(got[1]) << ","
                      << int(got[2]) << "," << int(got[3]) << " where the design shows "
                      << int(want[0]) << "," << int(want[1]) << "," << int(want[2]) << ","
                      << int(want[3]);
      }
    }
  }
  return likeness;
}

}  // namespace gx::test
