#include "engine/platform/CCEGLViewProtocol.h"

#include "engine/rendering/GLCalls.h"

namespace gx {

CCEGLViewProtocol::CCEGLViewProtocol() = default;

CCEGLViewProtocol::~CCEGLViewProtocol() = default;

const CCSize& CCEGLViewProtocol::getFrameSize() const { return m_screenSize; }

void CCEGLViewProtocol::setFrameSize(float width, float height) {
  m_screenSize = CCSize(width, height);
  m_designResolutionSize = CCSize(width, height);
}

CCSize CCEGLViewProtocol::getVisibleSize() const { return m_designResolutionSize; }

CCPoint CCEGLViewProtocol::getVisibleOrigin() const { return CCPoint(0, 0); }

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return m_designResolutionSize; }

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
  gl::viewport(static_cast<GLint>(x * m_scaleX + m_viewPortRect.origin.x),
               static_cast<GLint>(y * m_scaleY + m_viewPortRect.origin.y),
               static_cast<GLsizei>(w * m_scaleX), static_cast<GLsizei>(h * m_scaleY));
}

}  // namespace gx
