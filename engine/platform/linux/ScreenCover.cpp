#include "engine/platform/linux/ScreenCover.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/platform/linux/PixelSpace.h"
#include "engine/rendering/CCDrawingPrimitives.h"
#include "engine/rendering/GLCalls.h"
#include "engine/rendering/ccGLStateCache.h"

namespace gx {

namespace {

std::vector<ScreenCover*> s_shown;  // bottom first
// The touches the covers took, each with the cover it began on; null once
// that cover is hidden (the rest of the touch goes nowhere).
std::map<intptr_t, ScreenCover*> s_touches;

void forgetTouchesOf(const ScreenCover* cover) {
  for (auto& [id, owner] : s_touches) {
    if (owner == cover) owner = nullptr;
  }
}

}  // namespace

ScreenCover::~ScreenCover() { hide(); }

void ScreenCover::show() {
  s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
  s_shown.push_back(this);
}

void ScreenCover::hide() {
  s_shown.erase(std::remove(s_shown.begin(), s_shown.end(), this), s_shown.end());
  forgetTouchesOf(this);
}

bool ScreenCover::shown() const { return std::find(s_shown.begin(), s_shown.end(), this) != s_shown.end(); }

bool ScreenCover::takeTouch(TouchPhase phase, intptr_t id) {
  if (phase == TouchPhase::Began) {
    // A new touch of an id whose last touch never ended here is a touch of
    // its own: what a cover held of that id is gone.
    if (s_shown.empty()) {
      s_touches.erase(id);
      return false;
    }
    s_touches[id] = s_shown.back();
    return true;
  }
  const auto found = s_touches.find(id);
  if (found == s_touches.end()) return false;
  if (phase == TouchPhase::Moved) return true;
  ScreenCover* cover = found->second;
  s_touches.erase(found);
  if (phase == TouchPhase::Ended && cover != nullptr && cover->m_tapAction) {
    // The action may hide or delete the cover: run a copy.
    const std::function<void()> action = cover->m_tapAction;
    action();
  }
  return true;
}

void ScreenCover::drawShown(int widthPixels, int heightPixels) {
  if (s_shown.empty() || widthPixels <= 0 || heightPixels <= 0) return;
  for (const ScreenCover* cover : s_shown) cover->draw(widthPixels, heightPixels);
}

void ScreenCover::draw(int widthPixels, int heightPixels) const {
  GLint viewport[4] = {};
  gl::getIntegerv(GL_VIEWPORT, viewport);
  GLint scissored = 0;
  gl::getIntegerv(GL_SCISSOR_TEST, &scissored);
  GLint depthTested = 0;
  gl::getIntegerv(GL_DEPTH_TEST, &depthTested);
  gl::viewport(0, 0, widthPixels, heightPixels);
  if (scissored) gl::disable(GL_SCISSOR_TEST);
  if (depthTested) gl::disable(GL_DEPTH_TEST);
  {
    const PixelSpace pixels(widthPixels, heightPixels);
    // Premultiplied over the picture: each channel c becomes
    // colour * alpha + c * (1 - alpha).
    ccGLStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const ccColor4F premultiplied = {m_color.r * m_color.a, m_color.g * m_color.a, m_color.b * m_color.a,
                                     m_color.a};
    ccDrawSolidRect(CCPoint(0, 0), CCPoint(static_cast<float>(widthPixels), static_cast<float>(heightPixels)),
                    premultiplied);
  }
  if (depthTested) gl::enable(GL_DEPTH_TEST);
  if (scissored) gl::enable(GL_SCISSOR_TEST);
  gl::viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace gx
