#include "engine/platform/linux/WindowGLSurface.h"

#include <SDL2/SDL.h>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/CurrentGLContext.h"
#include "engine/platform/linux/GlxProbe.h"
#include "engine/platform/linux/LoadedLibraries.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

std::unique_ptr<WindowGLSurface> WindowGLSurface::create(const char* title, int width, int height) {
  // Our GL calls go through libGLESv2 whichever API makes the context. On X,
  // Mesa's software rasteriser presents through GLX by handing the frame to
  // the server in shared memory; through EGL it writes the whole picture
  // down the socket at every present. GLX is asked first on a connection of
  // its own: SDL's own GLX set-up ends the process on an X error (indirect
  // GLX) and gives up where the display has no GLX, where EGL serves.
  const GlxProbe glx = GlxProbe::run();
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_FORCE_EGL, glx.usable ? "0" : "1", SDL_HINT_OVERRIDE);
  // The game's own windows and the focus among them are X11's.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    CCLog("no display for a window: %s", SDL_GetError());
    return nullptr;
  }
  CCLog("window GL context: %s, as %s", glx.usable ? "GLX" : "EGL", glx.reason);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The depth buffer of the offscreen GL view, so that a window depth-tests
  // as headless frames do. GLX prefers the deepest buffer that serves (32
  // bits where 16 or 24 are asked alone); with 8 stencil bits it gives 24.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // SDL makes a context of its own current while it opens the first window:
  // whatever is current (an offscreen surface's) is let go first.
  CurrentGLContext::release();
  std::unique_ptr<WindowGLSurface> surface(new WindowGLSurface());
  surface->m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!surface->m_window) {
    CCLog("cannot open a %dx%d window: %s", width, height, SDL_GetError());
    return nullptr;
  }
  surface->m_context = SDL_GL_CreateContext(surface->m_window);
  if (!surface->m_context) {
    CCLog("cannot create an OpenGL ES 2.0 context for the window: %s", SDL_GetError());
    return nullptr;
  }
  // SDL closes the GL library and its display when the window goes.
  LoadedLibraries::keepLoaded();
  glContextMadeCurrent(surface.get());
  GLint depthBits = 0;
  gl::getIntegerv(GL_DEPTH_BITS, &depthBits);
  if (depthBits != 24) CCLog("the window's depth buffer has %d bits, not 24: it depth-tests unlike headless", depthBits);
  surface->m_verticalBlank = SDL_GL_SetSwapInterval(1) == 0;
  if (!surface->m_verticalBlank) CCLog("the display offers no vertical-blank wait; frames follow the timer alone");
  return surface;
}

WindowGLSurface::~WindowGLSurface() {
  m_frames.release();
  glContextDestroyed(this);
  if (m_context) SDL_GL_DeleteContext(m_context);
  if (m_window) SDL_DestroyWindow(m_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowGLSurface::makeCurrent() {
  // SDL skips making current what it made current last, though another
  // context (an offscreen surface's, the toolkit's) may have been made
  // current since: that one is let go, and SDL forgets its last one.
  CurrentGLContext::release();
  SDL_GL_MakeCurrent(m_window, nullptr);
  if (SDL_GL_MakeCurrent(m_window, m_context) != 0) {
    CCLog("cannot make the window's context current: %s", SDL_GetError());
    return false;
  }
  glContextMadeCurrent(this);
  return true;
}

void WindowGLSurface::present() {
  SDL_GL_SwapWindow(m_window);
  m_frames.framePresented();
}

int WindowGLSurface::width() const {
  int w = 0;
  SDL_GL_GetDrawableSize(m_window, &w, nullptr);
  return w;
}

int WindowGLSurface::height() const {
  int h = 0;
  SDL_GL_GetDrawableSize(m_window, nullptr, &h);
  return h;
}

double WindowGLSurface::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(m_window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return 60.0;
}

}  // namespace gx
