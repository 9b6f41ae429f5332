#include "engine/rendering/ccDrawTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

/// Every open pass, of every owner: one GL target is drawn into at a time.
std::vector<ccOpenPass> s_passes;

/// The window's design in points, or `fallback` while there is none.
CCSize windowPoints(const CCSize& fallback) {
  const CCSize& window = CCDirector::sharedDirector()->getWinSize();
  return window.width > 0 && window.height > 0 ? window : fallback;
}

/// The window's projection moved and scaled so that `points` fills the
/// clip space: a point at x lands at 2 (x - left) / width - 1 where the
/// window puts it at 2 x / window width - 1. Applied after the projection,
/// so it holds for every projection kind and leaves depth alone.
kmMat4 passProjection(const kmMat4& window, const CCRect& points) {
  const CCSize design = windowPoints(points.size);
  kmMat4 onto;
  kmMat4Identity(&onto);
  onto.mat[0] = design.width / points.size.width;
  onto.mat[5] = design.height / points.size.height;
  onto.mat[12] = (design.width - 2 * points.origin.x) / points.size.width - 1;
  onto.mat[13] = (design.height - 2 * points.origin.y) / points.size.height - 1;
  kmMat4 projection;
  kmMat4Multiply(&projection, &onto, &window);
  return projection;
}

void loadProjection(const kmMat4& projection) {
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
}

}  // namespace

ccScissorState ccScissorState::current() {
  ccScissorState state;
  gl::getIntegerv(GL_SCISSOR_TEST, &state.on);
  gl::getIntegerv(GL_SCISSOR_BOX, state.box);
  return state;
}

void ccScissorState::restore() const {
  gl::scissor(box[0], box[1], box[2], box[3]);
  if (on) {
    gl::enable(GL_SCISSOR_TEST);
  } else {
    gl::disable(GL_SCISSOR_TEST);
  }
}

ccDrawTarget ccDrawTarget::current() {
  ccDrawTarget target;
  gl::getIntegerv(GL_FRAMEBUFFER_BINDING, &target.framebuffer);
  gl::getIntegerv(GL_VIEWPORT, target.viewport);
  kmGLGetMatrix(KM_GL_PROJECTION, &target.projection);
  target.scissor = ccScissorState::current();
  return target;
}

void ccDrawTarget::restore() const {
  gl::bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  restoreViewport();
  scissor.restore();
  loadProjection(projection);
}

void ccDrawTarget::restoreViewport() const {
  gl::viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Passes.

void ccBeginPass(CCRenderTexture* owner, GLuint framebuffer, const CCRect& points,
                 GLsizei widthPixels, GLsizei heightPixels) {
  const ccDrawTarget found = ccDrawTarget::current();
  const kmMat4 projection = passProjection(
      s_passes.empty() ? found.projection : s_passes.front().found.projection, points);
  s_passes.push_back({owner, found, points,
                      CCSize(static_cast<float>(widthPixels), static_cast<float>(heightPixels))});
  gl::bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl::viewport(0, 0, widthPixels, heightPixels);
  gl::disable(GL_SCISSOR_TEST);
  loadProjection(projection);
}

ccPassEnd ccEndPass(CCRenderTexture* owner) {
  auto pass = std::find_if(s_passes.rbegin(), s_passes.rend(),
                           [owner](const ccOpenPass& open) { return open.owner == owner; });
  if (pass == s_passes.rend()) {
    return ccPassEnd::kNotOpen;
  }
  if (pass == s_passes.rbegin()) {
    const ccDrawTarget found = pass->found;
    s_passes.pop_back();
    found.restore();
    return ccPassEnd::kEnded;
  }
  // The pass begun inside it now gives back what this one interrupted.
  std::prev(pass)->found = pass->found;
  s_passes.erase(std::next(pass).base());
  return ccPassEnd::kOutOfOrder;
}

const std::vector<ccOpenPass>& ccOpenPasses() { return s_passes; }

bool ccEndAllPasses() {
  if (s_passes.empty()) {
    return false;
  }
  const ccDrawTarget found = s_passes.front().found;
  s_passes.clear();
  found.restore();
  return true;
}

// The mapping.

CCRect ccTargetPoints() {
  if (!s_passes.empty()) {
    return s_passes.back().points;
  }
  const CCSize& window = CCDirector::sharedDirector()->getWinSize();
  return CCRect(0, 0, window.width, window.height);
}

bool ccInPass() { return !s_passes.empty(); }

void ccClipToPoints(const CCRect& points, bool within) {
  if (s_passes.empty()) {
    CCEGLViewProtocol* view = CCDirector::sharedDirector()->getOpenGLView();
    if (!view) {
      return;
    }
    CCRect clip = points;
    if (within) {
      const CCRect outer = view->getScissorBox();
      const float left = std::max(clip.getMinX(), outer.getMinX());
      const float bottom = std::max(clip.getMinY(), outer.getMinY());
      const float right = std::min(clip.getMaxX(), outer.getMaxX());
      const float top = std::min(clip.getMaxY(), outer.getMaxY());
      clip = CCRect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
    }
    gl::enable(GL_SCISSOR_TEST);
    view->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    return;
  }
  // A pass: whole pixels whose centres the rect holds, from its origin.
  const ccOpenPass& pass = s_passes.back();
  const float scaleX = pass.pixels.width / pass.points.size.width;
  const float scaleY = pass.pixels.height / pass.points.size.height;
  GLint left = static_cast<GLint>(std::lround((points.getMinX() - pass.points.origin.x) * scaleX));
  GLint bottom = static_cast<GLint>(std::lround((points.getMinY() - pass.points.origin.y) * scaleY));
  GLint right = static_cast<GLint>(std::lround((points.getMaxX() - pass.points.origin.x) * scaleX));
  GLint top = static_cast<GLint>(std::lround((points.getMaxY() - pass.points.origin.y) * scaleY));
  if (within) {
    GLint outer[4] = {};
    gl::getIntegerv(GL_SCISSOR_BOX, outer);
    left = std::max(left, outer[0]);
    bottom = std::max(bottom, outer[1]);
    right = std::min(right, outer[0] + outer[2]);
    top = std::min(top, outer[1] + outer[3]);
  }
  gl::enable(GL_SCISSOR_TEST);
  gl::scissor(left, bottom, std::max(0, right - left), std::max(0, top - bottom));
}

}  // namespace gx
