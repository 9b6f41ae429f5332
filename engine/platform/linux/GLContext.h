#pragma once

namespace gx {

/// An OpenGL ES 2.0 context on EGL. Offscreen contexts draw into a pbuffer
/// of the given size on Mesa's surfaceless platform (no display needed);
/// they are the default surface for headless runs and for tests.
class GLContext {
 public:
  /// Creates an offscreen context with an RGBA8 pbuffer of width x height
  /// and a 24-bit depth buffer with 8 stencil bits, as the GL view's. Returns null (and logs)
  /// when EGL cannot give one.
  static GLContext* createOffscreen(int width, int height);

  /// Destroys the context and its pbuffer. The EGL display, shared by every
  /// context made here, is terminated with the last of them, and with it
  /// the driver's threads: nothing may call GL after that until a context
  /// is made again.
  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  /// Makes this context current on the calling thread.
  bool makeCurrent();
  /// Presents the back buffer (a no-op for pbuffers besides flushing).
  void swapBuffers();

  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  GLContext() = default;

  void* m_display = nullptr;
  void* m_surface = nullptr;
  void* m_context = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace gx
