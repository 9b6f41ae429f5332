#include "engine/platform/CCES2Renderer.h"

#include <cstdio>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/GLSurface.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {

// The platform log: the text as it stands, one line.
void platformLog(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

}  // namespace

void checkGLError(const char* operation, int position) {
  const GLenum error = gl::getError();
  if (error != GL_NO_ERROR) {
    std::printf("OpenGL error 0x%04X in %s %d\n", error, operation, position);
    std::fflush(stdout);
  }
}

CCES2Renderer* CCES2Renderer::create(GLSurface* surface, GLenum depthFormat, GLenum pixelFormat) {
  if (!surface || !surface->makeCurrent()) {
    CCLog("the GL renderer has no context it can make current");
    return nullptr;
  }
  auto* renderer = new CCES2Renderer();
  renderer->m_surface = surface;
  renderer->m_depthFormat = depthFormat;
  renderer->m_pixelFormat = pixelFormat;
  if (!surface->hasDrawableFramebuffer()) {
    gl::genFramebuffers(1, &renderer->m_defaultFramebuffer);
    gl::genRenderbuffers(1, &renderer->m_colorRenderbuffer);
    gl::bindFramebuffer(GL_FRAMEBUFFER, renderer->m_defaultFramebuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, renderer->m_colorRenderbuffer);
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderer->m_colorRenderbuffer);
  }
  checkGLError("CCES2Renderer::create", 0);
  return renderer;
}

CCES2Renderer::~CCES2Renderer() {
  char text[96];
  std::snprintf(text, sizeof(text), "gx: deallocing %s", description().c_str());
  platformLog(text);
  if (!m_surface->makeCurrent()) return;
  if (m_defaultFramebuffer) {
    gl::deleteFramebuffers(1, &m_defaultFramebuffer);
    m_defaultFramebuffer = 0;
  }
  for (GLuint* name : {&m_colorRenderbuffer, &m_depthBuffer}) {
    if (*name) {
      gl::deleteRenderbuffers(1, name);
      *name = 0;
    }
  }
}

bool CCES2Renderer::resizeFromLayer() {
  m_backingWidth = m_surface->width();
  m_backingHeight = m_surface->height();
  char text[64];
  std::snprintf(text, sizeof(text), "gx: surface size: %dx%d", m_backingWidth, m_backingHeight);
  platformLog(text);
  if (m_surface->hasDrawableFramebuffer()) {
    // The window's framebuffer, with the window's depth buffer, is the drawable.
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }

  gl::bindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
  gl::renderbufferStorage(GL_RENDERBUFFER, m_pixelFormat, m_backingWidth, m_backingHeight);
  checkGLError("resizeFromLayer", 1);

  gl::bindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
  if (m_depthFormat) {
    if (!m_depthBuffer) gl::genRenderbuffers(1, &m_depthBuffer);
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    gl::renderbufferStorage(GL_RENDERBUFFER, m_depthFormat, m_backingWidth, m_backingHeight);
    gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    if (m_depthFormat == kGLDepthFormat24Stencil8) {
      gl::framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    gl::bindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
  }
  checkGLError("resizeFromLayer", 2);

  const GLenum status = gl::checkFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    std::snprintf(text, sizeof(text), "Failed to make complete framebuffer object 0x%X", status);
    platformLog(text);
    return false;
  }
  return true;
}

void CCES2Renderer::present() { m_surface->present(); }

std::string CCES2Renderer::description() const {
  char text[96];
  std::snprintf(text, sizeof(text), "<CCES2Renderer = %p | size = %ix%i>", static_cast<const void*>(this),
                m_backingWidth, m_backingHeight);
  return text;
}

}  // namespace gx
