/*
 * Converts the stored view points through the shared director on each call, so nothing converted
 * is cached.
 */
#include "engine/core/CCTouch.h"

#include "engine/core/CCDirector.h"
#include "engine/core/CCPointExtension.h"

namespace gx {

CCPoint CCTouch::getLocation() const { return CCDirector::sharedDirector()->convertToGL(m_point); }

CCPoint CCTouch::getPreviousLocation() const {
  return CCDirector::sharedDirector()->convertToGL(m_prevPoint);
}

CCPoint CCTouch::getDelta() const { return ccpSub(getLocation(), getPreviousLocation()); }

void CCTouch::setTouchInfo(int id, float x, float y) {
  m_id = id;
  // Saved before m_point is overwritten; the first update leaves (0, 0) here.
  m_prevPoint = m_point;
  m_point = CCPoint(x, y);
}

}  // namespace gx
