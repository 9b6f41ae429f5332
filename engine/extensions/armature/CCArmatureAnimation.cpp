/*
 * Runs the current movement of one armature. play looks the movement up in the animation record,
 * fills in its timing defaults, starts the tweens of the bones that have frames in it and puts
 * those tweens in a list. update then steps the inherited counter before the listed tweens, and
 * updateHandler turns a percent of 1 or more into the next phase and an event on the armature.
 * pause, resume and stop work on the same list, so they do not reach a tween outside it. An
 * animation record must be set first, otherwise play does nothing.
 */
#include "engine/extensions/armature/CCArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/extensions/armature/CCTween.h"
#include "engine/platform/CCCommon.h"

namespace gx::extension {

namespace {

/// The most steps a pose is copied in: ten seconds of tenths of a frame at 60
/// frames a second.
constexpr double kMaxPoseSteps = 6000;

}  // namespace

// The new object starts with one reference. A failed init gives it back at once; otherwise the
// autorelease pool takes it over, so a caller that keeps the animation has to retain it.
CCArmatureAnimation* CCArmatureAnimation::create(CCArmature* armature) {
  auto* animation = new CCArmatureAnimation();
  if (!animation->init(armature)) {
    animation->release();
    return nullptr;
  }
  animation->autorelease();
  return animation;
}

// Gives back only the references taken here. The armature and the current movement are plain
// pointers without a reference of their own.
CCArmatureAnimation::~CCArmatureAnimation() {
  if (m_animationData) m_animationData->release();
  if (m_tweenList) m_tweenList->release();
}

bool CCArmatureAnimation::init(CCArmature* armature) {
  m_armature = armature;
  if (m_tweenList) m_tweenList->release();
  m_tweenList = new CCArray();
  return true;
}

// The new record is retained before the old one is released, so it survives even when the old
// record held its last other reference. Null is accepted and leaves play with nothing to find.
void CCArmatureAnimation::setAnimationData(CCAnimationData* data) {
  if (data == m_animationData) return;
  if (data) data->retain();
  if (m_animationData) m_animationData->release();
  m_animationData = data;
}

void CCArmatureAnimation::play(const char* name, int durationTo, int durationTween, int loop,
                               int tweenEasing) {
  CCMovementData* movement = m_animationData && name ? m_animationData->getMovement(name) : nullptr;
  if (!movement) return;
  m_movementData = movement;
  m_rawDuration = movement->duration;
  m_movementID = name;

  if (durationTo == -1) durationTo = movement->durationTo;
  if (durationTween == -1) durationTween = movement->durationTween;
  // Comes after the -1 line so that a movement whose own tween length is 0 also falls back to its
  // frame count: duration 20 with durationTween 0 plays over 20 frames.
  if (durationTween == 0) durationTween = movement->duration;
  if (tweenEasing == kEasingNone) tweenEasing = movement->tweenEasing;
  if (loop < 0) loop = movement->loop ? 1 : 0;

  // Called before the loop type is chosen, so that the assignments below have the last word on it.
  CCProcessBase::play(nullptr, durationTo, durationTween, loop, tweenEasing);
  if (movement->duration == 1) {
    m_loopType = kProcessSingleFrame;
  } else {
    if (loop) {
      m_loopType = kProcessLoopEntryAnimation;
    } else {
      m_loopType = kProcessOnceEntry;
      // The last frame of a once-through movement is an end point, not a frame to wrap from: 10
      // frames give a raw duration of 9, while a looping movement keeps 10.
      --m_rawDuration;
    }
    m_durationTween = durationTween;
  }

  // The list is rebuilt from empty, so a tween of the previous movement stays in it only if this
  // movement has frames for its bone.
  m_tweenList->removeAllObjects();
  for (CCDictElement* element : *m_armature->getBoneDic()) {
    auto* bone = static_cast<CCBone*>(element->getObject());
    CCMovementBoneData* timeline = movement->getMovementBoneData(bone->getName().c_str());
    CCTween* tween = bone->getTween();
    if (timeline && timeline->frameList->count() > 0) {
      m_tweenList->addObject(tween);
      tween->play(timeline, durationTo, durationTween, loop, tweenEasing);
      tween->setAnimationScale(m_animationScale);
      if (CCArmature* child = bone->getChildArmature()) child->getAnimation()->setAnimationScale(m_animationScale);
    } else if (!bone->isAnimationIndependent()) {
      bone->getDisplayManager()->changeDisplayByIndex(-1, false);
      tween->stop();
    }
  }
  m_armature->update(0);
}

void CCArmatureAnimation::playByIndex(int index, int durationTo, int durationTween, int loop,
                                      int tweenEasing) {
  const int count = m_animationData ? static_cast<int>(m_animationData->movementNames.size()) : 0;
  if (index < 0 || index >= count) {
    CCLog("CCArmatureAnimation: movement index %d is outside the %d movements; nothing played", index, count);
    return;
  }
  play(m_animationData->movementNames[static_cast<size_t>(index)].c_str(), durationTo, durationTween, loop,
       tweenEasing);
}

int CCArmatureAnimation::getMovementCount() {
  return m_animationData ? m_animationData->getMovementCount() : 0;
}

float CCArmatureAnimation::getMovementDuration(const char* name) {
  CCMovementData* movement = m_animationData && name ? m_animationData->getMovement(name) : nullptr;
  return movement ? static_cast<float>(movement->duration) : 0.0f;
}

void CCArmatureAnimation::update(float dt) {
  CCProcessBase::update(dt);
  ccArray* tweens = m_tweenList->data();
  for (unsigned int i = 0; i < tweens->count; ++i) {
    auto* tween = static_cast<CCTween*>(tweens->slots[i]);
    // Clears the frame event left from the previous step before the tween runs, so an old event is
    // not taken for a new one.
    tween->getBone()->setPendingFrameEvent(nullptr);
    tween->update(dt);
  }
}

// Acts only once the percent has reached 1, which means the current phase is over. The loop type
// says which phase that was and is moved on here, from blend-in to the movement's own frames.
void CCArmatureAnimation::updateHandler() {
  const float percent = m_currentPercent;
  if (percent < 1) return;
  switch (m_loopType) {
    case kProcessSingleFrame:
    case kProcessOnce:
      m_currentPercent = 1;
      m_complete = true;
      m_armature->setMovementEvent(kMovementEventComplete, m_movementID.c_str());
      break;
    case kProcessOnceEntry:
      m_loopType = kProcessOnce;
      // The time past the end of the blend-in is carried into the movement. With 8 blend-in frames
      // and a percent of 1.25, frame 2 is reached; over a tween length of 20 that is a percent of
      // 0.1.
      m_currentFrame = (percent - 1) * static_cast<float>(m_totalFrames);
      m_currentPercent = m_durationTween > 0 ? m_currentFrame / static_cast<float>(m_durationTween) : 1.0f;
      // If the overshoot already covers the whole movement, no start is reported, and the percent
      // stays at 1 or more for the kProcessOnce case to complete.
      if (m_currentPercent < 1) {
        m_totalFrames = m_durationTween;
        m_armature->setMovementEvent(kMovementEventStart, m_movementID.c_str());
      }
      break;
    case kProcessLoopEntryAnimation:
      m_loopType = kProcessLoop;
      m_currentPercent = std::fmod(percent, 1.0f);
      // The remainder is taken against the blend-in length, so this has to run before the total is
      // replaced on the next line. The new total is at least 1, which keeps later remainders away
      // from a zero divisor.
      m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_totalFrames));
      m_totalFrames = m_durationTween > 1 ? m_durationTween : 1;
      m_armature->setMovementEvent(kMovementEventStart, m_movementID.c_str());
      break;
    default:
      // Keeps only the part of the last round: a percent of 2.3 becomes 0.3. A single event is
      // sent even when one long step passed several rounds.
      m_currentPercent = std::fmod(percent, 1.0f);
      m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_totalFrames));
      m_armature->setMovementEvent(kMovementEventLoopComplete, m_movementID.c_str());
      break;
  }
  // A percent of 0.5 over 10 raw frames gives index 5. The check for a positive length protects
  // the remainder from dividing by zero, and the remainder wraps an index that rounding lifts to
  // the length itself.
  if ((m_loopType == kProcessLoop || m_loopType == kProcessLoopTween) && m_rawDuration > 0) {
    m_currentFrameIndex = static_cast<int>(m_currentPercent * static_cast<float>(m_rawDuration)) % m_rawDuration;
  }
}

void CCArmatureAnimation::pause() {
  ccArray* tweens = m_tweenList->data();
  for (unsigned int i = 0; i < tweens->count; ++i) static_cast<CCTween*>(tweens->slots[i])->pause();
  CCProcessBase::pause();
}

void CCArmatureAnimation::resume() {
  ccArray* tweens = m_tweenList->data();
  for (unsigned int i = 0; i < tweens->count; ++i) static_cast<CCTween*>(tweens->slots[i])->resume();
  CCProcessBase::resume();
}

// The tweens are stopped before the list is emptied, because the list is the only way this method
// reaches them.
void CCArmatureAnimation::stop() {
  ccArray* tweens = m_tweenList->data();
  for (unsigned int i = 0; i < tweens->count; ++i) static_cast<CCTween*>(tweens->slots[i])->stop();
  m_tweenList->removeAllObjects();
  CCProcessBase::stop();
}

void CCArmatureAnimation::setAnimationScale(float scale) {
  // A NaN never compares equal to anything, so it would pass the equality test below on every call
  // and spread to the tweens and nested armatures.
  if (!std::isfinite(scale)) {
    CCLog("CCArmatureAnimation: speed %g of \"%s\" is not a finite number; the speed stays %g", scale,
          m_armature->getName().c_str(), m_animationScale);
    return;
  }
  if (scale == m_animationScale) return;
  m_animationScale = scale;
  for (CCDictElement* element : *m_armature->getBoneDic()) {
    auto* bone = static_cast<CCBone*>(element->getObject());
    bone->getTween()->setAnimationScale(scale);
    // A nested armature spreads the speed to its own bones in the same way, down to the innermost
    // one.
    if (CCArmature* child = bone->getChildArmature()) child->getAnimation()->setAnimationScale(scale);
  }
}

void CCArmatureAnimation::removeTween(CCTween* tween) {
  // The bone keeps its own reference to its tween.
  if (m_tweenList->containsObject(tween)) m_tweenList->removeObject(tween);
}

// Takes over the speed first, then replays the other's movement as a loop with the movement's own
// timing.
void CCArmatureAnimation::copyPoseFrom(CCArmatureAnimation* other) {
  setAnimationScale(other->m_animationScale);
  play(other->m_movementID.c_str(), -1, -1, 1, kEasingNone);
  if (other->m_elapsedTime > 0) {
    // Tenths of a frame, but never more steps than ten seconds of them: a
    // long play is walked in longer steps.
    const double elapsed = other->m_elapsedTime;
    // At an interval of 1/60 second and 20 seconds elapsed, 12000 tenths would be needed; the
    // limit makes that 6000 steps of about 0.0033 seconds. Dividing the elapsed time by the step
    // count makes the steps add up to it, with no remainder to handle.
    const double tenth = m_animationInterval / 10.0;
    const double steps = std::min(std::ceil(elapsed / tenth), kMaxPoseSteps);
    const auto step = static_cast<float>(elapsed / steps);
    for (int i = 0; i < static_cast<int>(steps); ++i) m_armature->update(step);
  }
  // Empties the tween list, so later updates no longer move the pose reached by the replay.
  stop();
}

}  // namespace gx::extension
