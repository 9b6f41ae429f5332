#pragma once

#include "engine/core/CCObject.h"

namespace gx::extension {

/// Loop states of a player (`loopType`).
enum {
  kProcessSingleFrame = -4,     ///< a movement of one frame; completes after its phase
  kProcessOnceEntry = -3,       ///< blend-in of a once-through movement
  kProcessLoopEntryAnimation = -2,  ///< blend-in of a loop (armature animation)
  kProcessLoopEntryTween = -1,  ///< blend-in of a loop (tween)
  kProcessLoop = 0,             ///< looping (0 or 1): the phase wraps
  kProcessLoopTween = 1,
  kProcessOnce = 2,             ///< a once-through movement after its blend-in
};

/// The no-easing easing type.
constexpr int kEasingNone = 10000;

/// A frame counter: counts export frames against the engine's frame clock and
/// turns them into the percent of the current phase.
class CCProcessBase : public CCObject {
 public:
  /// Takes the director's animation interval as the length of one frame.
  CCProcessBase();

  /// Starts a phase of `durationTo` frames; the rest is the subclasses'.
  virtual void play(void* animation, int durationTo, int durationTween, int loop, int tweenEasing);
  virtual void pause();
  virtual void resume();
  /// Completes the phase and zeroes the counters.
  virtual void stop();
  /// Remembers the index, then stops.
  virtual void gotoFrame(int frameIndex);
  virtual int getCurrentFrameIndex();
  /// Counts `dt` seconds (scaled) as frames, then runs `updateHandler`. A
  /// `dt` below 0 (time played backwards) counts as 0: the pose holds.
  void update(float dt) override;
  /// Runs after each counter step; nothing here.
  virtual void updateHandler();

  virtual const float& getAnimationScale() const { return m_animationScale; }
  virtual void setAnimationScale(const float& scale) { m_animationScale = scale; }
  virtual const bool& isPaused() const { return m_paused; }
  virtual void setPaused(const bool& paused) { m_paused = paused; }
  virtual const bool& isComplete() const { return m_complete; }
  virtual void setComplete(const bool& complete) { m_complete = complete; }
  virtual const bool& isPlaying() const { return m_playing; }
  virtual void setPlaying(const bool& playing) { m_playing = playing; }
  virtual const float& getCurrentPercent() const { return m_currentPercent; }
  virtual void setCurrentPercent(const float& percent) { m_currentPercent = percent; }
  virtual const int& getRawDuration() const { return m_rawDuration; }
  virtual void setRawDuration(const int& duration) { m_rawDuration = duration; }
  virtual const int& getLoopType() const { return m_loopType; }
  virtual void setLoopType(const int& loopType) { m_loopType = loopType; }
  virtual const int& getTweenEasing() const { return m_tweenEasing; }
  virtual void setTweenEasing(const int& easing) { m_tweenEasing = easing; }
  virtual const float& getAnimationInterval() const { return m_animationInterval; }
  virtual void setAnimationInterval(const float& interval) { m_animationInterval = interval; }

 protected:
  float m_animationScale = 1.0f;
  bool m_paused = true;
  bool m_complete = true;
  bool m_playing = false;
  float m_currentPercent = 0;
  int m_rawDuration = 0;
  int m_loopType = 1;
  int m_tweenEasing = 0;
  float m_animationInterval;
  int m_durationTween = 0;
  float m_currentFrame = 0;
  int m_currentFrameIndex = 0;
  int m_totalFrames = 0;
  float m_elapsedTime = 0;
};

}  // namespace gx::extension
