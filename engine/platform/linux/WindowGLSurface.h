#pragma once

#include <memory>

#include "engine/platform/linux/FrameQueue.h"
#include "engine/platform/linux/GLSurface.h"

struct SDL_Window;

namespace gx {

/// A surface on a display: an SDL2 window with an OpenGL ES 2.0 context
/// (RGBA8 colour, 24-bit depth with 8 stencil bits as the offscreen GL view's,
/// no multisampling),
/// made through GLX where the display gives a direct ES 3.0 context, else
/// through EGL (no GLX, indirect GLX, ES 2.0 only, or an X error on the way).
/// Presenting swaps the window's buffers, waiting for the vertical blank
/// where the display offers that wait, with at most two frames in flight.
class WindowGLSurface : public GLSurface {
 public:
  /// Null (and a log line) when there is no display or no ES 2.0 context.
  /// Initialises SDL's video subsystem.
  static std::unique_ptr<WindowGLSurface> create(const char* title, int width, int height);
  ~WindowGLSurface() override;

  bool makeCurrent() override;
  void present() override;
  int width() const override;
  int height() const override;
  bool hasDrawableFramebuffer() const override { return true; }

  /// The display's refresh rate in Hz (60 when the display does not say).
  double refreshRate() const;
  /// Whether presenting waits for the display's vertical blank; false where
  /// the display offers no such wait (a virtual X server), logged at
  /// creation.
  bool waitsForVerticalBlank() const { return m_verticalBlank; }
  SDL_Window* window() const { return m_window; }

 private:
  WindowGLSurface() = default;

  SDL_Window* m_window = nullptr;
  void* m_context = nullptr;
  bool m_verticalBlank = false;
  FrameQueue m_frames;
};

}  // namespace gx
