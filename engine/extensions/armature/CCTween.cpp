/*
 * Interpolates the pose of one bone between the key frames of a timeline. play chooses the loop
 * state and prepares the blend-in; each counter step of the base class then reaches updateHandler,
 * which changes loop state, has updateFrameData find the current pair of key frames, and gives the
 * eased percent to tweenNodeTo. m_from holds the start pose and m_between the difference to the
 * next, so a pose is start plus difference times percent. init must come before play, as it
 * supplies the bone and the tween record written to.
 */
#include "engine/extensions/armature/CCTween.h"

#include <cmath>

#include "engine/core/CCArray.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureEasing.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"

namespace gx::extension {

CCTween* CCTween::create(CCBone* bone) {
  auto* tween = new CCTween();
  tween->init(bone);
  tween->autorelease();
  return tween;
}

CCTween::~CCTween() {
  if (m_from) m_from->release();
  if (m_between) m_between->release();
}

bool CCTween::init(CCBone* bone) {
  if (m_from) m_from->release();
  if (m_between) m_between->release();
  m_from = new CCFrameData();
  m_between = new CCFrameData();
  m_bone = bone;
  m_tweenData = bone->getTweenData();
  return true;
}

void CCTween::play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing) {
  CCProcessBase::play(nullptr, durationTo, durationTween, loop, tweenEasing);
  m_loopType = loop;
  m_betweenDuration = 0;
  m_totalDuration = 0;
  m_fromIndex = 0;
  m_toIndex = 0;
  // Every play starts eased, so a movement that ended on a held frame does not
  // freeze the next blend-in.
  m_frameTweenEasing = 0;
  setMovementBoneData(movementBoneData);

  const unsigned int frames = movementBoneData->frameList->count();
  if (frames == 1) {
    // One phase: the blend-in (when there is one), then the frame is arrived
    // at once and held.
    CCFrameData* first = movementBoneData->getFrameData(0);
    // Giving the current pose the frame's display index makes setBetween take a true difference,
    // so the bone blends instead of jumping. Without a blend-in the difference is zero and the
    // frame's pose holds at any percent.
    if (durationTo != 0) {
      m_tweenData->displayIndex = first->displayIndex;
      setBetween(m_tweenData, first);
    } else {
      setBetween(first, first);
    }
    m_loopType = kProcessSingleFrame;
    m_rawDuration = static_cast<int>(movementBoneData->duration);
  } else if (frames > 1) {
    if (loop) {
      m_loopType = kProcessLoopEntryTween;
      m_rawDuration = static_cast<int>(movementBoneData->duration);
    } else {
      m_loopType = kProcessOnceEntry;
      // The last frame is left out so that percent 1 falls on its start: key frames of 10, 10 and
      // 1 frames last 21, and the phase covers 20.
      m_rawDuration = static_cast<int>(movementBoneData->duration - 1.0f);
    }
    m_durationTween = static_cast<int>(static_cast<float>(durationTween) * movementBoneData->scale);
    // updateFrameData walks to that time and sets up the pair around it, so the key frames it
    // passes arrive already during play. With a delay of 0.25 and a duration of 20, that time is
    // 15.
    if (loop && movementBoneData->delay != 0) {
      // Enter inside the loop: the blend-in ends on the pose at 1 - delay.
      tweenNodeTo(updateFrameData(1 - movementBoneData->delay), m_between);
      m_between->displayIndex = m_from->displayIndex;
      setBetween(m_tweenData, m_between);
    } else {
      setBetween(m_tweenData, movementBoneData->getFrameData(0));
    }
  }
  // Passing false also clears a forced display, so each play hands the choice of display back to
  // the key frames.
  m_bone->getDisplayManager()->changeDisplayByIndex(m_tweenData->displayIndex, false);
  m_bone->setZOrder(m_tweenData->zOrder);
}

void CCTween::updateHandler() {
  float percent = m_currentPercent;
  bool finished = false;
  // The base class wraps the frame counter but not the percent, so a finished phase shows here as
  // 1 or more.
  if (percent >= 1) {
    switch (m_loopType) {
      case kProcessSingleFrame:
      case kProcessOnce:
        finished = true;
        break;
      case kProcessOnceEntry: {
        m_loopType = kProcessOnce;
        if (m_durationTween <= 0) {
          finished = true;
          break;
        }
        // Time beyond the blend-in counts towards the movement: percent 1.5 of 10 frames leaves 5,
        // which is 0.25 of a 20-frame tween. A carry of 1 or more has already passed the whole
        // movement.
        const float carried =
            (percent - 1) * static_cast<float>(m_totalFrames) / static_cast<float>(m_durationTween);
        if (carried >= 1) {
          finished = true;
          break;
        }
        m_totalFrames = m_durationTween;
        m_currentFrame = carried * static_cast<float>(m_durationTween);
        m_currentPercent = percent = carried;
        // Zeroed totals make the next updateFrameData start its walk at the first key frame.
        m_betweenDuration = m_totalDuration = m_toIndex = 0;
        break;
      }
      case kProcessLoopEntryTween: {
        m_loopType = kProcessLoopTween;
        // At least one frame, because the count is used as a divisor here and in the base class.
        m_totalFrames = m_durationTween > 1 ? m_durationTween : 1;
        const float delay = m_movementBoneData ? m_movementBoneData->delay : 0;
        if (delay != 0) {
          // The loop goes on from the pose where the blend-in ended: a delay of 0.25 over 20
          // frames starts the counter at 15.
          m_currentFrame = (1 - delay) * static_cast<float>(m_totalFrames);
          m_currentPercent = percent = m_currentFrame / static_cast<float>(m_totalFrames);
        } else {
          m_currentPercent = m_currentFrame = percent = 0;
        }
        m_betweenDuration = m_totalDuration = m_toIndex = 0;
        break;
      }
      default:
        m_currentPercent = percent = std::fmod(percent, 1.0f);
        m_currentFrame = std::fmod(m_currentFrame, static_cast<float>(m_totalFrames));
        m_betweenDuration = m_totalDuration = m_toIndex = 0;
        break;
    }
    if (finished) {
      m_currentPercent = percent = 1;
      m_complete = true;
      // The single key frame arrives only now, so its display, z order and event take effect after
      // the blend-in.
      if (m_loopType == kProcessSingleFrame) arriveKeyFrame(m_movementBoneData->getFrameData(0));
    }
  }

  // Negative states are blend-ins, whose pair was set by play, so no key frame is looked up. The
  // quarter sine starts fast and settles slowly: 0.5 becomes about 0.71.
  if (percent < 1 && m_loopType < 0) {
    percent = static_cast<float>(std::sin(static_cast<double>(percent) * 1.5707963267948966));
    m_currentPercent = percent;
  } else if (m_loopType >= 0) {
    percent = updateFrameData(percent);
  }
  // A frame without easing is held: the pose is not written and the bone keeps the last one.
  if (m_frameTweenEasing != kEasingNone) tweenNodeTo(percent);
}

float CCTween::updateFrameData(float percent) {
  float played = static_cast<float>(m_rawDuration) * percent;
  CCArray* frameList = m_movementBoneData->frameList;
  const int frames = static_cast<int>(frameList->count());
  if (frames == 0) return percent;

  // m_totalDuration is the end of the current segment and m_betweenDuration its length, so the
  // walk runs only when the time leaves that span. With durations 10, 10 and 1, time 12 takes two
  // steps, giving the segment from 10 to 20 and t = 1 - (20 - 12) / 10 = 0.2.
  if (played >= static_cast<float>(m_totalDuration) ||
      played < static_cast<float>(m_totalDuration - m_betweenDuration)) {
    // After a wrap the key frames left over from the last pass still arrive, so their events are
    // not lost: leaving at index 2 of 5 delivers 3 and 4 first.
    if (m_fromIndex > m_toIndex) {
      for (int i = m_fromIndex + 1; i < frames; ++i) arriveKeyFrame(m_movementBoneData->getFrameData(i));
    }
    // Whole passes of the timeline ahead are skipped: one pass of the walk
    // below then reaches the time, however far ahead it lies.
    const float pass = m_movementBoneData->duration;
    const float ahead = played - static_cast<float>(m_totalDuration);
    if (pass > 0 && ahead >= pass) played = static_cast<float>(m_totalDuration) + std::fmod(ahead, pass);
    int steps = 0;
    do {
      m_betweenDuration = m_movementBoneData->getFrameData(m_toIndex)->duration;
      m_totalDuration += m_betweenDuration;
      m_fromIndex = m_toIndex;
      m_toIndex = m_toIndex + 1 < frames ? m_toIndex + 1 : 0;
      arriveKeyFrame(m_movementBoneData->getFrameData(m_fromIndex));
      // The step limit ends the walk even when the key frames have no duration and the total never
      // grows.
      ++steps;
    } while (played >= static_cast<float>(m_totalDuration) && steps < frames);

    CCFrameData* from = m_movementBoneData->getFrameData(m_fromIndex);
    CCFrameData* to = from;
    // A once-through movement has no next frame after its last, so that frame is paired with
    // itself; otherwise the bone would drift back towards the first pose.
    if (m_loopType == kProcessOnce && m_toIndex == 0) {
      m_toIndex = m_fromIndex;
    } else {
      to = m_movementBoneData->getFrameData(m_toIndex);
    }
    m_frameTweenEasing = from->tweenEasing;
    setBetween(from, to);
  }

  // A segment of no length is reached at once.
  float t = m_betweenDuration == 0
                ? 1.0f
                : 1 - (static_cast<float>(m_totalDuration) - played) / static_cast<float>(m_betweenDuration);
  if (m_frameTweenEasing == kEasingNone) return t;
  // The movement's easing overrides the key frame's unless it is kEasingNone.
  const int easing = m_tweenEasing != kEasingNone ? m_tweenEasing : m_frameTweenEasing;
  return CCArmatureEasing::ease(easing, t);
}

// When just one of the two frames shows a display, that frame's pose is held with a zero
// difference, so the bone does not slide to or from the pose of a frame where it is not seen.
void CCTween::setBetween(CCFrameData* from, CCFrameData* to) {
  if (to->displayIndex < 0 && from->displayIndex >= 0) {
    m_from->copy(from);
    m_between->subtract(to, to);
  } else if (to->displayIndex >= 0 && from->displayIndex < 0) {
    m_from->copy(to);
    m_between->subtract(to, to);
  } else {
    m_from->copy(from);
    m_between->subtract(from, to);
  }
}

CCFrameData* CCTween::tweenNodeTo(float percent, CCFrameData* target) {
  if (!target) target = m_tweenData;
  const float oldX = target->x;
  target->x = m_from->x + m_between->x * percent;
  target->y = m_from->y + m_between->y * percent;
  target->scaleX = m_from->scaleX + m_between->scaleX * percent;
  target->scaleY = m_from->scaleY + m_between->scaleY * percent;
  target->skewX = m_from->skewX + m_between->skewX * percent;
  target->skewY = m_from->skewY + m_between->skewY * percent;
  m_bone->setTransformDirty(true);

  // Colour is touched only when the pair carries it. Values are cut to whole numbers: from 255
  // with a difference of -255, percent 0.5 gives 127.
  if (m_between->hasColor) {
    target->a = static_cast<int>(static_cast<float>(m_from->a) + static_cast<float>(m_between->a) * percent);
    target->r = static_cast<int>(static_cast<float>(m_from->r) + static_cast<float>(m_between->r) * percent);
    target->g = static_cast<int>(static_cast<float>(m_from->g) + static_cast<float>(m_between->g) * percent);
    target->b = static_cast<int>(static_cast<float>(m_from->b) + static_cast<float>(m_between->b) * percent);
    m_bone->updateColor();
  }

  CCArmature* armature = m_bone->getArmature();
  // The armature moves against its foot bone, which keeps the foot in place while the body
  // travels: a foot going from x 10 to 4 at scale 2 moves the armature by 12.
  if (armature && armature->getFootBone() == m_bone && oldX - target->x != 0) {
    armature->setPositionX(armature->getPositionX() + (oldX - target->x) * armature->getScaleX());
  }
  return target;
}

void CCTween::arriveKeyFrame(CCFrameData* keyFrame) {
  if (!keyFrame) return;
  CCDisplayManager* displayManager = m_bone->getDisplayManager();
  // A forced display blocks only the display change; z order, child movement and event still
  // apply.
  if (!displayManager->isDisplayForced()) displayManager->changeDisplayByIndex(keyFrame->displayIndex, false);
  m_bone->setZOrder(keyFrame->zOrder);
  // Read after the display change, which may have put another child armature in place, so the
  // movement plays on the one now shown.
  CCArmature* childArmature = m_bone->getChildArmature();
  if (childArmature && !keyFrame->movement.empty()) {
    childArmature->getAnimation()->play(keyFrame->movement.c_str(), -1, -1, -1, kEasingNone);
  }
  if (!keyFrame->event.empty()) m_bone->setPendingFrameEvent(keyFrame->event.c_str());
}

}  // namespace gx::extension
