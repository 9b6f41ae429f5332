#include "engine/extensions/armature/CCProcessBase.h"

#include <cmath>

#include "engine/core/CCDirector.h"

namespace gx::extension {

CCProcessBase::CCProcessBase()
    : m_animationInterval(static_cast<float>(CCDirector::sharedDirector()->getAnimationInterval())) {}

void CCProcessBase::play(void* /*animation*/, int durationTo, int /*durationTween*/, int /*loop*/,
                         int tweenEasing) {
  m_complete = false;
  m_paused = false;
  m_playing = true;
  m_currentFrame = 0;
  m_totalFrames = durationTo;
  m_elapsedTime = 0;
  m_tweenEasing = tweenEasing;
}

void CCProcessBase::pause() { m_paused = true; }

void CCProcessBase::resume() { m_paused = false; }

void CCProcessBase::stop() {
  m_complete = true;
  m_currentFrame = 0;
  m_currentPercent = 0;
}

void CCProcessBase::gotoFrame(int frameIndex) {
  m_currentFrameIndex = frameIndex;
  stop();
}

int CCProcessBase::getCurrentFrameIndex() { return m_currentFrameIndex; }

void CCProcessBase::update(float dt) {
  if (m_complete || m_paused || m_rawDuration < 1) return;
  // Time played backwards (a negative time scale) holds the pose, as a frame
  // of no time does: counted back, the frames would run before the
  // movement's start, where no key frame says where the bones go.
  if (!(dt >= 0)) dt = 0;
  m_elapsedTime += dt;
  if (m_totalFrames < 1) {
    m_totalFrames = 1;
    m_currentFrame = 1.0f;
  }
  const float frames = m_currentFrame + m_animationScale * (dt / m_animationInterval);
  // A count that is no number would stay so for good: such a step is not taken.
  if (!std::isfinite(frames)) return;
  m_currentPercent = frames / static_cast<float>(m_totalFrames);
  m_currentFrame = std::fmod(frames, static_cast<float>(m_totalFrames));
  updateHandler();
}

void CCProcessBase::updateHandler() {}

}  // namespace gx::extension
