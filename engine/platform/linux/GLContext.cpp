#include "engine/platform/linux/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/LoadedLibraries.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

// The contexts made here that still exist. EGL hands every caller the same
// display and one terminate ends it for all of them, so the last context to
// go terminates it.
int s_liveContexts = 0;

// Terminates the display when no context made here is left on it. The
// driver's threads (the software rasteriser's) end with it; the thread's
// own EGL state goes too.
void releaseDisplay(EGLDisplay display) {
  if (s_liveContexts > 0) return;
  eglTerminate(display);
  eglReleaseThread();
}

EGLDisplay openDisplay() {
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (display != EGL_NO_DISPLAY) return display;
    }
  }
  CCLog("EGL surfaceless platform unavailable, falling back to the default display");
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

GLContext* GLContext::createOffscreen(int width, int height) {
  EGLDisplay display = openDisplay();
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
    CCLog("EGL: cannot initialise a display (error 0x%x)", eglGetError());
    return nullptr;
  }
  eglBindAPI(EGL_OPENGL_ES_API);

  // The depth buffer of the GL view and of the window (24 bits, 8 stencil
  // bits), so that what is drawn here, in tests, depth-tests as a frame of
  // the game does. EGL lists the smallest depth that serves first.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                  EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
    CCLog("EGL: no RGBA8 pbuffer configuration for OpenGL ES 2.0");
    releaseDisplay(display);
    return nullptr;
  }

  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (surface == EGL_NO_SURFACE) {
    CCLog("EGL: cannot create a %dx%d pbuffer (error 0x%x)", width, height, eglGetError());
    releaseDisplay(display);
    return nullptr;
  }

  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    CCLog("EGL: cannot create an OpenGL ES 2.0 context (error 0x%x)", eglGetError());
    eglDestroySurface(display, surface);
    releaseDisplay(display);
    return nullptr;
  }

  // Terminating the display closes the driver.
  LoadedLibraries::keepLoaded();
  ++s_liveContexts;
  auto* result = new GLContext();
  result->m_display = display;
  result->m_surface = surface;
  result->m_context = context;
  result->m_width = width;
  result->m_height = height;
  if (!result->makeCurrent()) {
    delete result;
    return nullptr;
  }
  return result;
}

GLContext::~GLContext() {
  if (!m_display) return;
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  glContextDestroyed(this);
  if (m_context) eglDestroyContext(m_display, m_context);
  if (m_surface) eglDestroySurface(m_display, m_surface);
  --s_liveContexts;
  releaseDisplay(m_display);
}

bool GLContext::makeCurrent() {
  if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
    CCLog("EGL: cannot make the context current (error 0x%x)", eglGetError());
    return false;
  }
  glContextMadeCurrent(this);
  return true;
}

void GLContext::swapBuffers() { eglSwapBuffers(m_display, m_surface); }

}  // namespace gx
