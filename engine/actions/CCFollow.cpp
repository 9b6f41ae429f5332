/*
 * Moves a target against a followed node so that the node appears at the screen's centre.
 * Initialising turns the boundary rectangle into limits for the target's position, and each step
 * then applies them. The window size is read only at that point, so later size changes do not
 * reach a running follow or its copies. The follow holds a reference to the node from initialising
 * or copying until its destructor.
 */
#include "engine/actions/CCFollow.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCNode.h"
#include "engine/core/CCPointExtension.h"
#include "engine/core/CCZone.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCFollow* CCFollow::create(CCNode* followedNode, const CCRect& rect) {
  if (!followedNode) {
    CCLog("CCFollow::create: the followed node is null");
    return nullptr;
  }
  CCFollow* follow = new CCFollow();
  follow->initWithTarget(followedNode, rect);
  follow->autorelease();
  return follow;
}

CCFollow::~CCFollow() {
  if (m_followedNode) {
    m_followedNode->release();
  }
}

bool CCFollow::initWithTarget(CCNode* followedNode, const CCRect& rect) {
  // Retained before the old node is released, so initialising again with the same node cannot
  // destroy it in between.
  followedNode->retain();
  if (m_followedNode) {
    m_followedNode->release();
  }
  m_followedNode = followedNode;
  m_boundarySet = !rect.equals(CCRectZero);
  m_boundaryFullyCovered = false;

  const CCSize winSize = CCDirector::sharedDirector()->getWinSize();
  m_fullScreenSize = CCPoint(winSize.width, winSize.height);
  m_halfScreenSize = ccpMult(m_fullScreenSize, 0.5f);

  if (m_boundarySet) {
    // The limits are target positions, hence the negated signs. A 1000 by 600 rectangle at (0, 0)
    // on a 480 by 320 screen allows x from -520 to 0 and y from -280 to 0.
    m_leftBoundary = -((rect.origin.x + rect.size.width) - m_fullScreenSize.x);
    m_rightBoundary = -rect.origin.x;
    m_topBoundary = -rect.origin.y;
    m_bottomBoundary = -((rect.origin.y + rect.size.height) - m_fullScreenSize.y);
    if (m_rightBoundary < m_leftBoundary) {
      // The rectangle is narrower than the screen: hold x in the middle.
      m_rightBoundary = m_leftBoundary = (m_leftBoundary + m_rightBoundary) / 2;
    }
    // The same for a rectangle lower than the screen: height 200 at y = 0 on a screen of 320 gives
    // 0 and 120, so both become 60.
    if (m_topBoundary < m_bottomBoundary) {
      m_topBoundary = m_bottomBoundary = (m_topBoundary + m_bottomBoundary) / 2;
    }
    // With one possible position on both axes there is nothing to follow, and step leaves the
    // target where it is.
    if (m_topBoundary == m_bottomBoundary && m_leftBoundary == m_rightBoundary) {
      m_boundaryFullyCovered = true;
    }
  }
  return true;
}

CCObject* CCFollow::copyWithZone(CCZone* zone) {
  CCFollow* copy =
      zone && zone->m_pCopyObject ? static_cast<CCFollow*>(zone->m_pCopyObject) : new CCFollow();
  CCZone base(copy);
  CCAction::copyWithZone(&base);
  // A follow without its node could not run: the copy shares the followed
  // node and takes over the boundary as computed.
  m_followedNode->retain();
  // An object handed in through the zone may already follow a node; its reference is dropped
  // before the pointer is replaced.
  if (copy->m_followedNode) {
    copy->m_followedNode->release();
  }
  copy->m_followedNode = m_followedNode;
  copy->m_boundarySet = m_boundarySet;
  copy->m_boundaryFullyCovered = m_boundaryFullyCovered;
  copy->m_halfScreenSize = m_halfScreenSize;
  copy->m_fullScreenSize = m_fullScreenSize;
  copy->m_leftBoundary = m_leftBoundary;
  copy->m_rightBoundary = m_rightBoundary;
  copy->m_topBoundary = m_topBoundary;
  copy->m_bottomBoundary = m_bottomBoundary;
  return copy;
}

bool CCFollow::isDone() { return !m_followedNode->isRunning(); }

void CCFollow::step(float) {
  if (m_boundarySet) {
    if (m_boundaryFullyCovered) {
      return;
    }
    // With half a screen of (240, 160) and the node at (700, 100), p is (-460, 60); under limits
    // of -520 to 0 and -280 to 0 the target goes to (-460, 0).
    const CCPoint p = ccpSub(m_halfScreenSize, m_followedNode->getPosition());
    m_target->setPosition(CCPoint(clampf(p.x, m_leftBoundary, m_rightBoundary),
                                  clampf(p.y, m_bottomBoundary, m_topBoundary)));
  } else {
    m_target->setPosition(ccpSub(m_halfScreenSize, m_followedNode->getPosition()));
  }
}

}  // namespace gx
