#include "engine/rendering/ccDrawTarget.h"

#include "engine/core/kmGLMatrixStack.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

ccDrawTarget ccDrawTarget::current() {
  ccDrawTarget target;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
  gl::getIntegerv(GL_VIEWPORT, target.viewport);
  kmGLGetMatrix(KM_GL_PROJECTION, &target.projection);
  return target;
}

void ccDrawTarget::restore() const {
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  restoreViewport();
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
}

void ccDrawTarget::restoreViewport() const {
  gl::viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace gx
