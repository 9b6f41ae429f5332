/*
 * Turns display ticks into frames, with one flag as the switch: stopping only sets it, and
 * mainLoop checks it.
 */
#include "engine/core/CCDisplayLinkDirector.h"

#include "engine/core/CCPoolManager.h"
#include "engine/platform/CCApplication.h"

namespace gx {

void CCDisplayLinkDirector::mainLoop() {
  if (m_purgeDirectorInNextLoop) {
    // Cleared before the purge, since no member may be touched once this object is gone.
    m_purgeDirectorInNextLoop = false;
    purgeDirector();  // destroys this director
    return;
  }
  if (m_invalid) {
    return;
  }
  drawScene();
  CCPoolManager::sharedPoolManager()->pop();
}

void CCDisplayLinkDirector::setAnimationInterval(double interval) {
  m_animationInterval = interval;
  if (!m_invalid) {
    // The restart hands the new interval to the application; a stopped director does so at its
    // next start.
    stopAnimation();
    startAnimation();
  }
}

void CCDisplayLinkDirector::startAnimation() {
  ccGetTimeOfDay(&m_lastUpdate, nullptr);
  m_invalid = false;
  // The application object reprograms the display link to the interval.
  if (CCApplication* application = CCApplication::sharedApplication()) {
    application->setAnimationInterval(m_animationInterval);
  }
}

void CCDisplayLinkDirector::stopAnimation() { m_invalid = true; }

}  // namespace gx
