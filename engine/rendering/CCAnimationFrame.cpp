/*
 * Holds a sprite frame and a dictionary by reference count, along with a delay. Initialising and
 * copying both go through the setters, which do the retaining that the destructor finally
 * balances.
 */
#include "engine/rendering/CCAnimationFrame.h"

#include "engine/core/CCDictionary.h"
#include "engine/core/CCZone.h"
#include "engine/rendering/CCSpriteFrame.h"

namespace gx {

CCAnimationFrame::~CCAnimationFrame() {
  if (m_spriteFrame) {
    m_spriteFrame->release();
  }
  if (m_userInfo) {
    m_userInfo->release();
  }
}

bool CCAnimationFrame::initWithSpriteFrame(CCSpriteFrame* spriteFrame, float delayUnits,
                                           CCDictionary* userInfo) {
  setSpriteFrame(spriteFrame);
  setDelayUnits(delayUnits);
  setUserInfo(userInfo);
  return true;
}

CCObject* CCAnimationFrame::copyWithZone(CCZone* zone) {
  // An object supplied by the zone is filled in place of a new one; the cast is unchecked, so it
  // must be a CCAnimationFrame.
  auto* copy = zone && zone->m_pCopyObject ? static_cast<CCAnimationFrame*>(zone->m_pCopyObject)
                                           : new CCAnimationFrame();
  auto* spriteFrame = m_spriteFrame ? static_cast<CCSpriteFrame*>(m_spriteFrame->copy()) : nullptr;
  auto* userInfo = m_userInfo ? static_cast<CCDictionary*>(m_userInfo->copy()) : nullptr;
  copy->initWithSpriteFrame(spriteFrame, m_delayUnits, userInfo);
  // The setters took their own references, so the ones from copy() must be given back or the
  // copies leak.
  if (spriteFrame) {
    spriteFrame->release();
  }
  if (userInfo) {
    userInfo->release();
  }
  return copy;
}

void CCAnimationFrame::setSpriteFrame(CCSpriteFrame* spriteFrame) {
  if (spriteFrame == m_spriteFrame) {
    return;
  }
  // Retaining first keeps the new frame alive even if the old one held its last other reference.
  if (spriteFrame) {
    spriteFrame->retain();
  }
  if (m_spriteFrame) {
    m_spriteFrame->release();
  }
  m_spriteFrame = spriteFrame;
}

void CCAnimationFrame::setUserInfo(CCDictionary* userInfo) {
  if (userInfo == m_userInfo) {
    return;
  }
  if (userInfo) {
    userInfo->retain();
  }
  if (m_userInfo) {
    m_userInfo->release();
  }
  m_userInfo = userInfo;
}

}  // namespace gx
