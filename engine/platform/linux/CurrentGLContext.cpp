/*
 * Notes which GL context is current on the calling thread, with its display and drawables, so that
 * it can be put back after other code has switched. The fields that get fills depend on the API it
 * finds, and m_api tells isCurrent and makeCurrent which ones to read. An object that found no
 * context is valid too: restoring it leaves the thread without one.
 */
#include "engine/platform/linux/CurrentGLContext.h"

#include <EGL/egl.h>
#include <GL/glx.h>

namespace gx {

CurrentGLContext CurrentGLContext::get() {
  CurrentGLContext current;
  if (GLXContext glx = glXGetCurrentContext()) {
    current.m_api = Api::Glx;
    current.m_display = glXGetCurrentDisplay();
    current.m_context = glx;
    current.m_glxDraw = glXGetCurrentDrawable();
    current.m_glxRead = glXGetCurrentReadDrawable();
  } else if (EGLContext egl = eglGetCurrentContext(); egl != EGL_NO_CONTEXT) {
    current.m_api = Api::Egl;
    current.m_display = eglGetCurrentDisplay();
    current.m_context = egl;
    current.m_eglDraw = eglGetCurrentSurface(EGL_DRAW);
    current.m_eglRead = eglGetCurrentSurface(EGL_READ);
  }
  return current;
}

void CurrentGLContext::release() {
  if (glXGetCurrentContext() != nullptr) glXMakeCurrent(glXGetCurrentDisplay(), None, nullptr);
  if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
}

bool CurrentGLContext::isCurrent() const {
  switch (m_api) {
    case Api::Glx:
      // The same context with other drawables does not count, so makeCurrent binds the saved ones
      // again.
      return glXGetCurrentContext() == m_context && glXGetCurrentDrawable() == m_glxDraw &&
             glXGetCurrentReadDrawable() == m_glxRead;
    case Api::Egl:
      return eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_eglDraw &&
             eglGetCurrentSurface(EGL_READ) == m_eglRead;
    case Api::NoContext:
      break;
  }
  return glXGetCurrentContext() == nullptr && eglGetCurrentContext() == EGL_NO_CONTEXT;
}

bool CurrentGLContext::makeCurrent() const {
  if (isCurrent()) return true;
  // If the binding below fails, the thread is left with no context, since the former one is
  // already released.
  release();
  switch (m_api) {
    case Api::Glx:
      return glXMakeContextCurrent(static_cast<Display*>(m_display), m_glxDraw, m_glxRead,
                                   static_cast<GLXContext>(m_context)) == True;
    case Api::Egl:
      return eglMakeCurrent(m_display, m_eglDraw, m_eglRead, m_context) == EGL_TRUE;
    case Api::NoContext:
      break;
  }
  return true;
}

}  // namespace gx
