#pragma once

namespace gx {

/// Where the GL view draws: an OpenGL ES 2.0 context with something to show
/// its frames on. Implementations: `WindowGLSurface` (an SDL2 window) and
/// `OffscreenGLSurface` (an EGL pbuffer, no display needed).
class GLSurface {
 public:
  virtual ~GLSurface() = default;

  /// Makes the surface's context current on the calling thread.
  virtual bool makeCurrent() = 0;
  /// Shows the frame just drawn.
  virtual void present() = 0;
  /// The drawable size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  /// True when the surface's own framebuffer (name 0) is what is shown; false
  /// when the renderer must draw into a framebuffer object of its own, which
  /// then plays the default framebuffer.
  virtual bool hasDrawableFramebuffer() const = 0;
};

}  // namespace gx
