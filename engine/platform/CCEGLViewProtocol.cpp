/*
 * Maps between design units, in which the game is laid out, and frame pixels, and turns raw
 * platform touches into tracked touch objects. setDesignResolutionSize derives the scales and the
 * centred viewport from the frame size, so the frame size has to be set first; the GL rectangles
 * and the touch positions then go through those same numbers in opposite directions. Each finger
 * that is down is recorded in three places that change together: the id map, the slot bits and the
 * slot array. The began handler fills them and collectFinishedTouches empties them, in both cases
 * before the delegate is called.
 */
#include "engine/platform/CCEGLViewProtocol.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CCDirector.h"
#include "engine/core/CCSet.h"
#include "engine/core/CCTouch.h"
#include "engine/core/CCTouchDelegateProtocol.h"
#include "engine/core/ccUtils.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/GLCalls.h"

namespace gx {

namespace {
constexpr size_t kMaxViewNameLength = 50;
}  // namespace

CCEGLViewProtocol::CCEGLViewProtocol() = default;

// A slot still occupied holds the reference its touch was created with, so one release per slot
// balances the books.
CCEGLViewProtocol::~CCEGLViewProtocol() {
  for (CCTouch*& touch : m_touches) {
    if (touch) touch->release();
    touch = nullptr;
  }
}

// Sizes and resolution.

const CCSize& CCEGLViewProtocol::getFrameSize() const { return m_screenSize; }

// Leaves the scales, the viewport and the policy as they were. Once a policy is in force they fit
// the old frame until setDesignResolutionSize runs again, which is what fitFrameSize adds.
void CCEGLViewProtocol::setFrameSize(float width, float height) {
  m_screenSize = CCSize(width, height);
  m_designResolutionSize = CCSize(width, height);
}

void CCEGLViewProtocol::fitFrameSize(float width, float height) {
  if (width == m_screenSize.width && height == m_screenSize.height) return;
  // Copied by value because setFrameSize overwrites the member with the frame size.
  const CCSize design = m_designResolutionSize;
  const int policy = m_resolutionPolicy;
  setFrameSize(width, height);
  if (policy != kResolutionUnKnown) setDesignResolutionSize(design.width, design.height, policy);
}

CCSize CCEGLViewProtocol::getVisibleSize() const {
  // Example: a 960 x 640 frame with a 480 x 360 design gives scales 2 and 1.78, and no-border
  // takes 2 for both. The visible size is then 480 x 320 and the visible origin (0, 20), half of
  // the 40 units cut off.
  if (m_resolutionPolicy == kResolutionNoBorder) {
    return CCSize(m_screenSize.width / m_scaleX, m_screenSize.height / m_scaleY);
  }
  return m_designResolutionSize;
}

CCPoint CCEGLViewProtocol::getVisibleOrigin() const {
  if (m_resolutionPolicy == kResolutionNoBorder) {
    return CCPoint((m_designResolutionSize.width - m_screenSize.width / m_scaleX) / 2,
                   (m_designResolutionSize.height - m_screenSize.height / m_scaleY) / 2);
  }
  return CCPoint(0, 0);
}

void CCEGLViewProtocol::setDesignResolutionSize(float width, float height, int policy) {
  // Both values are divisors below.
  if (width == 0 || height == 0) return;
  m_designResolutionSize = CCSize(width, height);
  m_scaleX = m_screenSize.width / width;
  m_scaleY = m_screenSize.height / height;
  // With a 960 x 640 frame and a 480 x 360 design, show-all takes 1.78 for both axes: the viewport
  // is about 853 x 640 and starts near x = 53. A policy that is neither show-all nor no-border
  // keeps the two separate scales.
  if (policy == kResolutionShowAll) {
    m_scaleX = m_scaleY = std::min(m_scaleX, m_scaleY);
  } else if (policy == kResolutionNoBorder) {
    m_scaleX = m_scaleY = std::max(m_scaleX, m_scaleY);
  }
  const float viewPortWidth = width * m_scaleX;
  const float viewPortHeight = height * m_scaleY;
  // Under no-border the viewport can be larger than the frame, which makes an origin coordinate
  // negative; in the 960 x 640 example it is 720 high and starts at y = -40.
  m_viewPortRect = CCRect((m_screenSize.width - viewPortWidth) * 0.5f,
                          (m_screenSize.height - viewPortHeight) * 0.5f, viewPortWidth, viewPortHeight);
  m_resolutionPolicy = policy;
  CCDirector* director = CCDirector::sharedDirector();
  // A view the director does not use leaves the director's window alone. The call comes last so
  // that the director finds the new sizes, scales and policy already stored.
  if (director->getOpenGLView() == this) {
    director->updateWinSizeFromView();
  }
}

const CCSize& CCEGLViewProtocol::getDesignResolutionSize() const { return m_designResolutionSize; }

void CCEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate) { m_delegate = delegate; }

// GL rectangles.

void CCEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
  // The viewport origin is added after scaling, since it is already in pixels.
  gl::viewport(ccSaturatedInt(x * m_scaleX + m_viewPortRect.origin.x),
               ccSaturatedInt(y * m_scaleY + m_viewPortRect.origin.y), ccSaturatedInt(w * m_scaleX),
               ccSaturatedInt(h * m_scaleY));
}

void CCEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
  gl::scissor(ccSaturatedInt(x * m_scaleX + m_viewPortRect.origin.x),
              ccSaturatedInt(y * m_scaleY + m_viewPortRect.origin.y), ccSaturatedInt(w * m_scaleX),
              ccSaturatedInt(h * m_scaleY));
}

CCRect CCEGLViewProtocol::getScissorBox() {
  GLint box[4] = {};
  gl::getIntegerv(GL_SCISSOR_BOX, box);
  // Inverse of setScissorInPoints. The box went to GL as whole pixels, so the values can differ
  // from those passed in by a fraction of a pixel.
  return CCRect((box[0] - m_viewPortRect.origin.x) / m_scaleX, (box[1] - m_viewPortRect.origin.y) / m_scaleY,
                box[2] / m_scaleX, box[3] / m_scaleY);
}

bool CCEGLViewProtocol::isScissorTestOn() {
  GLint enabled = GL_FALSE;
  gl::getIntegerv(GL_SCISSOR_TEST, &enabled);
  return enabled != GL_FALSE;
}

void CCEGLViewProtocol::setViewTitle(const char* name) {
  if (!name || !*name) return;
  m_viewName.assign(name, std::min(std::char_traits<char>::length(name), kMaxViewNameLength));
}

// Touches.

bool CCEGLViewProtocol::designPoint(float x, float y, CCPoint* point) const {
  // Undoes the viewport offset and the scale without flipping y. Fitting a design to a zero-sized
  // frame makes the scales 0, and the division then gives infinity or NaN, which the check below
  // catches.
  const float designX = (x - m_viewPortRect.origin.x) / m_scaleX;
  const float designY = (y - m_viewPortRect.origin.y) / m_scaleY;
  if (!std::isfinite(designX) || !std::isfinite(designY)) {
    CCLog("CCEGLViewProtocol: a touch at pixel (%g, %g) has no design point on a frame of %g x %g", x, y,
          m_screenSize.width, m_screenSize.height);
    return false;
  }
  *point = CCPoint(designX, designY);
  return true;
}

int CCEGLViewProtocol::slotOf(intptr_t id) const {
  const auto found = m_touchSlots.find(id);
  return found == m_touchSlots.end() ? -1 : found->second;
}

void CCEGLViewProtocol::onTouchesBegan(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  // A finger that goes down now gets no slot, so its later moves and its lift find none either,
  // even if a delegate is set meanwhile.
  if (!m_delegate) return;
  CCSet* touches = new CCSet();
  for (int i = 0; i < count; ++i) {
    CCPoint point;
    // The id is tested first, so a finger already down is skipped without a log line from
    // designPoint.
    if (slotOf(ids[i]) >= 0 || !designPoint(xs[i], ys[i], &point)) continue;
    int slot = 0;
    while (slot < kMaxTouches && (m_indexBitsUsed & (1u << slot))) ++slot;
    // Only this finger is skipped, and its id is not recorded, so its later events are ignored.
    if (slot == kMaxTouches) continue;
    m_indexBitsUsed |= 1u << slot;
    // The slot owns the reference from new until collectFinishedTouches releases it.
    auto* touch = new CCTouch();
    m_touches[slot] = touch;
    touch->setTouchInfo(slot, point.x, point.y);
    m_touchSlots.emplace(ids[i], slot);
    touches->addObject(touch);
  }
  if (touches->count() > 0) m_delegate->touchesBegan(touches, nullptr);
  touches->release();
}

void CCEGLViewProtocol::onTouchesMoved(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  if (!m_delegate) return;
  CCSet* touches = new CCSet();
  for (int i = 0; i < count; ++i) {
    const int slot = slotOf(ids[i]);
    CCPoint point;
    if (slot < 0 || !designPoint(xs[i], ys[i], &point)) continue;
    // The same touch object is updated from began to ended, so a delegate can recognise a finger
    // by its pointer.
    m_touches[slot]->setTouchInfo(slot, point.x, point.y);
    touches->addObject(m_touches[slot]);
  }
  if (touches->count() > 0) m_delegate->touchesMoved(touches, nullptr);
  touches->release();
}

void CCEGLViewProtocol::collectFinishedTouches(CCSet* touches, int count, const intptr_t ids[],
                                               const float xs[], const float ys[]) {
  for (int i = 0; i < count; ++i) {
    const int slot = slotOf(ids[i]);
    if (slot < 0) continue;
    CCTouch* touch = m_touches[slot];
    CCPoint point;
    if (designPoint(xs[i], ys[i], &point)) touch->setTouchInfo(slot, point.x, point.y);
    // Added to the set before the slot's reference is released, so that the set keeps the touch
    // alive for the delegate.
    touches->addObject(touch);
    touch->release();
    m_touches[slot] = nullptr;
    m_indexBitsUsed &= ~(1u << slot);
    // Once the id is gone, a second entry with the same id in this event finds no slot and is
    // skipped, which prevents a double release.
    m_touchSlots.erase(ids[i]);
  }
}

void CCEGLViewProtocol::onTouchesEnded(int count, const intptr_t ids[], const float xs[], const float ys[]) {
  // Without a delegate the fingers still lift: their slots are freed.
  CCSet* touches = new CCSet();
  collectFinishedTouches(touches, count, ids, xs, ys);
  if (m_delegate) m_delegate->touchesEnded(touches, nullptr);
  touches->release();
}

void CCEGLViewProtocol::onTouchesCancelled(int count, const intptr_t ids[], const float xs[],
                                           const float ys[]) {
  // Without a delegate the fingers still lift: their slots are freed.
  CCSet* touches = new CCSet();
  collectFinishedTouches(touches, count, ids, xs, ys);
  if (m_delegate) m_delegate->touchesCancelled(touches, nullptr);
  touches->release();
}

}  // namespace gx
