/*
 * Drives the director from a display link that the shared object owns. A changed interval takes
 * effect by building a new link, so setting one also starts the loop.
 */
#include "engine/platform/CCDirectorCaller.h"

#include "engine/core/CCDirector.h"
#include "engine/core/ccUtils.h"
#include "engine/platform/linux/DisplayLink.h"

namespace gx {

namespace {
CCDirectorCaller* s_sharedDirectorCaller = nullptr;
}

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller() {
  if (!s_sharedDirectorCaller) s_sharedDirectorCaller = new CCDirectorCaller();
  return s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy() {
  delete s_sharedDirectorCaller;
  s_sharedDirectorCaller = nullptr;
}

// Stops the link while the pass observer still exists; members declared later are destroyed
// earlier.
CCDirectorCaller::~CCDirectorCaller() { m_displayLink.reset(); }

void CCDirectorCaller::startMainLoop() {
  m_displayLink.reset();  // invalidates the old link
  m_displayLink = std::make_unique<DisplayLink>([this] { doCaller(); });
  m_displayLink->setFrameInterval(m_interval);
  m_displayLink->addToRunLoop();
}

void CCDirectorCaller::setAnimationInterval(double seconds) {
  // The fraction is dropped: 0.04 seconds is 2.4 refreshes and gives 2.
  m_interval = ccSaturatedInt(seconds * 60.0);
  startMainLoop();
}

void CCDirectorCaller::doCaller() {
  if (m_passObserver) m_passObserver();
  CCDirector::sharedDirector()->mainLoop();
}

}  // namespace gx
