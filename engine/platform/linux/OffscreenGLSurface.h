#pragma once

#include <memory>

#include "engine/platform/linux/FrameQueue.h"
#include "engine/platform/linux/GLSurface.h"

namespace gx {

class GLContext;

/// A surface without a display: an EGL context on Mesa (surfaceless or
/// pbuffer); the renderer's framebuffer object of width x height pixels is
/// the drawable. Presenting flushes, with at most two frames in flight.
class OffscreenGLSurface : public GLSurface {
 public:
  /// Null (and a log line) when EGL gives no context.
  static std::unique_ptr<OffscreenGLSurface> create(int width, int height);
  /// A surface over a context that outlives it (the tests' shared one).
  static std::unique_ptr<OffscreenGLSurface> createWithContext(int width, int height, GLContext* context);
  ~OffscreenGLSurface() override;

  bool makeCurrent() override;
  void present() override;
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  bool hasDrawableFramebuffer() const override { return false; }

 private:
  OffscreenGLSurface() = default;

  std::unique_ptr<GLContext> m_ownedContext;
  GLContext* m_context = nullptr;
  FrameQueue m_frames;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace gx
