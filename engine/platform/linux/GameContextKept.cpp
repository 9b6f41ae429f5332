#include "engine/platform/linux/GameContextKept.h"

#include <EGL/egl.h>

#include "engine/platform/CCCommon.h"

namespace gx {

GameContextKept::GameContextKept()
    : m_display(eglGetCurrentDisplay()),
      m_context(eglGetCurrentContext()),
      m_draw(eglGetCurrentSurface(EGL_DRAW)),
      m_read(eglGetCurrentSurface(EGL_READ)) {}

GameContextKept::~GameContextKept() {
  if (m_context == EGL_NO_CONTEXT || eglGetCurrentContext() == m_context) return;
  if (eglMakeCurrent(m_display, m_draw, m_read, m_context) != EGL_TRUE) {
    CCLog("web pages: the game's GL context cannot be made current again (EGL error 0x%x)", eglGetError());
  }
}

}  // namespace gx
