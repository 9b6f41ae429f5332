/*
 * Turns an action's progress into the sprite frame due at that moment, over one or more loops.
 * Initialization and each start build a table of frame start times as fractions of one loop;
 * updates walk it with m_nextFrame, the index of the first frame not yet shown, and
 * m_executedLoops, the loop being played. The action holds a reference to its animation and, while
 * one is kept for restoring, to the sprite's original frame.
 */
#include "engine/actions/CCAnimate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionTarget.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"

namespace gx {

CCAnimate* CCAnimate::create(CCAnimation* animation) {
  if (!animation) {
    CCLog("CCAnimate::create: the animation is null");
    return nullptr;
  }
  auto* animate = new CCAnimate();
  animate->initWithAnimation(animation);
  animate->autorelease();
  return animate;
}

CCAnimate::~CCAnimate() {
  if (m_animation) m_animation->release();
  if (m_origFrame) m_origFrame->release();
}

bool CCAnimate::initWithAnimation(CCAnimation* animation) {
  initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
  m_nextFrame = 0;
  // The animation must be in place before computeSplitTimes, which reads it through m_animation.
  setAnimation(animation);
  if (m_origFrame) m_origFrame->release();
  m_origFrame = nullptr;
  m_executedLoops = 0;
  computeSplitTimes();
  return true;
}

void CCAnimate::setAnimation(CCAnimation* animation) {
  if (animation == m_animation) return;
  // Retaining the new animation before releasing the old keeps it alive if the old one held the
  // last reference to it.
  if (animation) animation->retain();
  if (m_animation) m_animation->release();
  m_animation = animation;
}

void CCAnimate::computeSplitTimes() {
  CCArray* frames = m_animation->getFrames();
  const unsigned int count = frames ? frames->count() : 0;
  m_splitTimes.assign(count, 0.0f);
  const float duration = m_animation->getDuration();
  // A duration this close to zero would make the division below 0 / 0 or meaningless, so every
  // frame then starts at 0.
  const bool empty = static_cast<double>(duration) > -1e-5 && static_cast<double>(duration) < 1e-5;
  const float unit = duration / m_animation->getTotalDelayUnits();
  float accumulated = 0;
  for (unsigned int i = 0; i < count; ++i) {
    // The units of the earlier frames, as a share of the total: delay units 1, 2 and 1 give the
    // starts 0, 0.25 and 0.75. The frame's own units are added afterwards, because they only move
    // the frames behind it.
    m_splitTimes[i] = empty ? 0 : accumulated * unit / duration;
    auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
    accumulated += frame->getDelayUnits();
  }
}

CCObject* CCAnimate::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCAnimate*>(zone->m_pCopyObject) : new CCAnimate();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  auto* animation = static_cast<CCAnimation*>(m_animation->copy());
  copy->initWithAnimation(animation);
  // The copy has retained the animation by now, so this drops the reference that came from copy().
  animation->release();
  return copy;
}

void CCAnimate::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  // A frame kept from an earlier run is dropped first, so that a restart neither leaks it nor
  // restores it later.
  if (m_origFrame) {
    m_origFrame->release();
    m_origFrame = nullptr;
  }
  CCSprite* sprite = ccActionTargetAs<CCSprite>(target, "CCAnimate", "a sprite");
  if (sprite && m_animation->getRestoreOriginalFrame()) {
    m_origFrame = sprite->displayFrame();
    // The sprite lets go of this frame as others are shown; the reference keeps it alive until it
    // is put back.
    m_origFrame->retain();
  }
  m_nextFrame = 0;
  m_executedLoops = 0;
  // Frames may have been added since the animate was made.
  computeSplitTimes();
}

void CCAnimate::stop() {
  auto* sprite = dynamic_cast<CCSprite*>(m_target);
  if (sprite && m_animation->getRestoreOriginalFrame()) {
    sprite->setDisplayFrame(m_origFrame);
  }
  CCActionInterval::stop();
}

void CCAnimate::update(float t) {
  auto* sprite = dynamic_cast<CCSprite*>(m_target);
  if (!sprite) return;
  // At t = 1 the remainder below would wrap to 0 and show the first frame again. Skipping this
  // block leaves t at or above the frame starts, so the loop further down runs through to the last
  // frame.
  if (t < 1) {
    // Before its start (under an overshooting ease) an animation stands at
    // its start.
    const float x = std::max(t, 0.0f) * static_cast<float>(m_animation->getLoops());
    // With 3 loops, t = 0.5 gives x = 1.5: loop 1, halfway through its frames.
    const auto loop = static_cast<unsigned int>(x);
    if (loop > m_executedLoops) {
      m_nextFrame = 0;
      ++m_executedLoops;
    }
    t = std::fmod(x, 1.0f);
    // Played back (a negative speed, or an ease turning back) into an
    // earlier loop or before the frame shown: that loop's frames are taken
    // again from its first, up to `t`.
    if (loop < m_executedLoops || (m_nextFrame > 0 && m_splitTimes[m_nextFrame - 1] > t)) {
      m_executedLoops = loop;
      m_nextFrame = 0;
    }
  }
  CCArray* frames = m_animation->getFrames();
  // The table dates from the last start, while the array may have grown or shrunk since; the
  // smaller size keeps both lookups in range.
  const int count =
      static_cast<int>(std::min<size_t>(frames ? frames->count() : 0, m_splitTimes.size()));
  for (int i = m_nextFrame; i < count; ++i) {
    if (m_splitTimes[i] > t) break;
    auto* frame = static_cast<CCAnimationFrame*>(frames->objectAtIndex(i));
    sprite->setDisplayFrame(frame->getSpriteFrame());
    m_nextFrame = i + 1;
  }
}

CCFiniteTimeAction* CCAnimate::reverse() {
  CCArray* frames = m_animation->getFrames();
  CCArray* reversed = CCArray::createWithCapacity(frames ? frames->count() : 0);
  for (unsigned int i = frames ? frames->count() : 0; i > 0; --i) {
    CCObject* frame = frames->objectAtIndex(i - 1)->copy();
    reversed->addObject(frame);
    // The array holds its own reference to the frame, so the one from copy() is given up here.
    frame->release();
  }
  CCAnimation* animation =
      CCAnimation::create(reversed, m_animation->getDelayPerUnit(), m_animation->getLoops());
  animation->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
  return create(animation);
}

}  // namespace gx
