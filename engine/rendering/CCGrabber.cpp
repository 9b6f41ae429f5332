/*
 * Redirects drawing into a texture through one framebuffer object. grab() must have attached the
 * texture first, since beforeRender() and afterRender() ignore their argument and work with
 * whatever is attached. All three share one saved binding, so the brackets cannot be nested and
 * grab() must not run inside one.
 */
#include "engine/rendering/CCGrabber.h"

#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

CCGrabber::CCGrabber() { gl::genFramebuffers(1, &m_framebuffer); }

CCGrabber::~CCGrabber() { gl::deleteFramebuffers(1, &m_framebuffer); }

bool CCGrabber::grab(CCTexture2D* texture) {
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFramebuffer);
  gl::bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  gl::framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(),
                           0);
  const GLenum status = gl::checkFramebufferStatus(GL_FRAMEBUFFER);
  // The earlier binding is put back before the status is judged, so a failed grab leaves it as
  // found too.
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFramebuffer));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    CCLog("CCGrabber: cannot draw into the %u x %u texture %u (framebuffer status 0x%04x)",
          texture->getPixelsWide(), texture->getPixelsHigh(), texture->getName(), status);
    return false;
  }
  return true;
}

void CCGrabber::beforeRender(CCTexture2D* /*texture*/) {
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFramebuffer);
  gl::bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  gl::getFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
  gl::clearColor(0, 0, 0, 0);
  gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* /*texture*/) {
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFramebuffer));
  gl::clearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

}  // namespace gx
