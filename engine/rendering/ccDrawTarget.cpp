#include "engine/rendering/ccDrawTarget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
                      CCRect(0, 0, static_cast<float>(widthPixels), static_cast<float>(heightPixels)),
                      points});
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

void ccBeginCapture(const ccDrawTarget& found, const CCRect& viewport, const CCSize& pixels) {
  const CCRect points = ccTargetPoints();
  // The picture's pixels back through the viewport onto the points.
  const float perPixelX = points.size.width / viewport.size.width;
  const float perPixelY = points.size.height / viewport.size.height;
  const CCRect shows(points.origin.x - viewport.origin.x * perPixelX,
                     points.origin.y - viewport.origin.y * perPixelY, pixels.width * perPixelX,
                     pixels.height * perPixelY);
  s_passes.push_back({nullptr, found, points, viewport, shows});
  gl::disable(GL_SCISSOR_TEST);
}

void ccEndCapture() {
  auto capture = std::find_if(s_passes.rbegin(), s_passes.rend(),
                              [](const ccOpenPass& open) { return open.owner == nullptr; });
  if (capture == s_passes.rend()) {
    return;
  }
  if (capture != s_passes.rbegin()) {
    std::prev(capture)->found = capture->found;
  }
  s_passes.erase(std::next(capture).base());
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

CCRect ccTargetShows() {
  return s_passes.empty() ? CCDirector::sharedDirector()->getCullRect() : s_passes.back().shows;
}

bool ccInPass() { return !s_passes.empty(); }

namespace {

/// The projection times the model-view base, kept while both stay as they
/// are: a visit's run of nodes shares its base.
struct ProjectedBase {
  kmMat4 base = {};
  kmMat4 projection = {};
  kmMat4 product = {};
  bool valid = false;
};
ProjectedBase s_projected;

const kmMat4& projectedBase(const kmMat4& base, const kmMat4& projection) {
  if (!s_projected.valid || std::memcmp(&base, &s_projected.base, sizeof base) != 0 ||
      std::memcmp(&projection, &s_projected.projection, sizeof projection) != 0) {
    s_projected.base = base;
    s_projected.projection = projection;
    kmMat4Multiply(&s_projected.product, &projection, &base);
    s_projected.valid = true;
  }
  return s_projected.product;
}

/// A coordinate a float's rounding moved off a whole or binary fraction of
/// a point is put back on it (a scissor edge takes whole pixels).
double settled(double points) { return std::nearbyint(points * 1024) / 1024; }

/// The box in the target's points of `local` (see `ccBoxInTarget`), as
/// computed; false when a corner lies at or behind the eye.
bool boxThroughProjection(const CCRect& local, double* minX, double* minY, double* maxX, double* maxY) {
  const kmGLModelViewParts parts = kmGLPeekModelView();
  const float* m = projectedBase(*parts.base, *parts.projection).mat;
  const CCAffineTransform& t = *parts.transform;
  const CCRect points = ccTargetPoints();
  // Clip coordinates x, y and w of (vx, vy, z, 1): the part of z is the
  // same for every corner, and so is w unless the projection turns x or y
  // into depth.
  const double z = parts.z;
  const double zx = m[8] * z + m[12], zy = m[9] * z + m[13], zw = m[11] * z + m[15];
  const bool flat = m[3] == 0 && m[7] == 0;
  if (flat && !(zw > 0)) {
    return false;
  }
  const double halfWidth = points.size.width / 2.0, halfHeight = points.size.height / 2.0;
  const double flatScale = flat ? 1 / zw : 0;
  bool first = true;
  for (const float x : {local.getMinX(), local.getMaxX()}) {
    for (const float y : {local.getMinY(), local.getMaxY()}) {
      const double vx = static_cast<double>(t.a) * x + static_cast<double>(t.c) * y + t.tx;
      const double vy = static_cast<double>(t.b) * x + static_cast<double>(t.d) * y + t.ty;
      double scale = flatScale;
      if (!flat) {
        const double w = m[3] * vx + m[7] * vy + zw;
        if (!(w > 0)) {
          return false;
        }
        scale = 1 / w;
      }
      const double px = points.origin.x + ((m[0] * vx + m[4] * vy + zx) * scale + 1) * halfWidth;
      const double py = points.origin.y + ((m[1] * vx + m[5] * vy + zy) * scale + 1) * halfHeight;
      if (first) {
        *minX = *maxX = px;
        *minY = *maxY = py;
        first = false;
      }
      *minX = std::min(*minX, px);
      *maxX = std::max(*maxX, px);
      *minY = std::min(*minY, py);
      *maxY = std::max(*maxY, py);
    }
  }
  return true;
}

}  // namespace

bool ccBoxInTarget(const CCRect& local, CCRect* box) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!boxThroughProjection(local, &minX, &minY, &maxX, &maxY)) {
    return false;
  }
  minX = settled(minX);
  minY = settled(minY);
  maxX = settled(maxX);
  maxY = settled(maxY);
  *box = CCRect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                static_cast<float>(maxY - minY));
  return true;
}

bool ccShowsInTarget(const CCRect& local) {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!boxThroughProjection(local, &minX, &minY, &maxX, &maxY)) {
    return true;
  }
  // Touching edges meet.
  const CCRect shows = ccTargetShows();
  return !(maxX < shows.getMinX() || minX > shows.getMaxX() || maxY < shows.getMinY() ||
           minY > shows.getMaxY());
}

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
  // A pass or a capture: whole pixels whose centres the rect holds, through
  // its viewport.
  const ccOpenPass& pass = s_passes.back();
  const float scaleX = pass.viewport.size.width / pass.points.size.width;
  const float scaleY = pass.viewport.size.height / pass.points.size.height;
  const auto pixelX = [&](float x) {
    return static_cast<GLint>(std::lround(pass.viewport.origin.x + (x - pass.points.origin.x) * scaleX));
  };
  const auto pixelY = [&](float y) {
    return static_cast<GLint>(std::lround(pass.viewport.origin.y + (y - pass.points.origin.y) * scaleY));
  };
  GLint left = pixelX(points.getMinX());
  GLint bottom = pixelY(points.getMinY());
  GLint right = pixelX(points.getMaxX());
  GLint top = pixelY(points.getMaxY());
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
