/*
 * Blends a node's colour channel by channel, either to a fixed colour or by signed deltas. Start
 * stores the node's colour, and each update computes from that stored colour and not from the
 * current one, so rounding does not add up over the frames. A target for which `ccRGBATarget`
 * gives null is left alone.
 */
#include "engine/actions/CCTintTo.h"

#include "engine/actions/CCFadeTo.h"
#include "engine/core/CCNode.h"
#include "engine/rendering/CCProtocols.h"
#include "engine/core/CCZone.h"

namespace gx {

namespace {

// Working in float lets a channel fall as well as rise: from 200 to 100 at 0.25 gives 200 - 25 =
// 175.
unsigned char mix(float from, float to, float t) { return ccByteOf(from + (to - from) * t); }

// A channel moved by a delta.
unsigned char channel(short from, short delta, float t) {
  // From 200 with a delta of 100, a progress of 0.5 gives 250 and a progress of 1 gives 300, which
  // is held at 255.
  return ccByteOf(static_cast<float>(from) + delta * t);
}

}  // namespace

CCTintTo* CCTintTo::create(float duration, unsigned char red, unsigned char green,
                           unsigned char blue) {
  auto* action = new CCTintTo();
  action->initWithDuration(duration);
  action->m_to = ccc3(red, green, blue);
  action->autorelease();
  return action;
}

CCObject* CCTintTo::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCTintTo*>(zone->m_pCopyObject) : new CCTintTo();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_to = m_to;
  return copy;
}

void CCTintTo::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  if (CCRGBAProtocol* rgba = ccRGBATarget(target)) {
    m_from = rgba->getColor();
  }
}

void CCTintTo::update(float t) {
  if (CCRGBAProtocol* rgba = ccRGBATarget(m_target)) {
    rgba->setColor(
        ccc3(mix(m_from.r, m_to.r, t), mix(m_from.g, m_to.g, t), mix(m_from.b, m_to.b, t)));
  }
}

CCTintBy* CCTintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue) {
  auto* action = new CCTintBy();
  action->initWithDuration(duration);
  // Deltas are signed and may run from -255 to 255, more than a byte can hold, hence the shorts.
  action->m_deltaR = deltaRed;
  action->m_deltaG = deltaGreen;
  action->m_deltaB = deltaBlue;
  action->autorelease();
  return action;
}

CCObject* CCTintBy::copyWithZone(CCZone* zone) {
  auto* copy =
      zone && zone->m_pCopyObject ? static_cast<CCTintBy*>(zone->m_pCopyObject) : new CCTintBy();
  CCZone base(copy);
  CCActionInterval::copyWithZone(&base);
  copy->m_deltaR = m_deltaR;
  copy->m_deltaG = m_deltaG;
  copy->m_deltaB = m_deltaB;
  return copy;
}

void CCTintBy::startWithTarget(CCNode* target) {
  CCActionInterval::startWithTarget(target);
  if (CCRGBAProtocol* rgba = ccRGBATarget(target)) {
    const ccColor3B color = rgba->getColor();
    m_fromR = color.r;
    m_fromG = color.g;
    m_fromB = color.b;
  }
}

void CCTintBy::update(float t) {
  if (CCRGBAProtocol* rgba = ccRGBATarget(m_target)) {
    rgba->setColor(ccc3(channel(m_fromR, m_deltaR, t), channel(m_fromG, m_deltaG, t),
                        channel(m_fromB, m_deltaB, t)));
  }
}

CCFiniteTimeAction* CCTintBy::reverse() {
  // Negating a short yields an int, hence the casts. The reverse starts from the colour it finds:
  // 200 tinted by 100 stops at 255, and the reverse then leads to 155, not back to 200.
  return create(m_duration, static_cast<short>(-m_deltaR), static_cast<short>(-m_deltaG),
                static_cast<short>(-m_deltaB));
}

}  // namespace gx
