#pragma once

namespace gx {

/// The GL context current on the calling thread, whichever API made it
/// (EGL: offscreen surfaces, windows without direct GLX, the browser engine;
/// GLX: windows on a display with direct GLX, the toolkit). A thread holds
/// current contexts of one API at a time: the other API refuses to make one
/// current until that one is let go (GLX with an X error that ends the
/// process), so making a context current lets go of the other API's first.
class CurrentGLContext {
 public:
  /// What is current now (nothing when no context of either API is).
  static CurrentGLContext get();
  /// Lets go of the current context, whichever API made it.
  static void release();

  /// Whether a context was current.
  bool exists() const { return m_api != Api::NoContext; }
  /// Whether this context is the current one.
  bool isCurrent() const;
  /// Makes this context current again, with the drawables it had; false
  /// when its API refuses (the caller logs).
  bool makeCurrent() const;

 private:
  enum class Api { NoContext, Egl, Glx };

  Api m_api = Api::NoContext;
  void* m_display = nullptr;  // the EGL display, or the X connection of GLX
  void* m_context = nullptr;
  void* m_eglDraw = nullptr;
  void* m_eglRead = nullptr;
  unsigned long m_glxDraw = 0;
  unsigned long m_glxRead = 0;
};

}  // namespace gx
