#pragma once

#include "engine/extensions/armature/CCProcessBase.h"

namespace gx::extension {

class CCBone;
class CCFrameData;
class CCMovementBoneData;

/// The player of one bone: walks the bone's key frames in the current
/// movement and writes the interpolated pose into the bone's pose record.
class CCTween : public CCProcessBase {
 public:
  static CCTween* create(CCBone* bone);
  ~CCTween() override;

  /// Makes the segment records and takes the bone's pose record; true.
  virtual bool init(CCBone* bone);
  /// Starts the bone's timeline: a blend-in of `durationTo` frames from the
  /// current pose, then the key frames, once or in a loop.
  virtual void play(CCMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                    int tweenEasing);
  void updateHandler() override;
  /// Moves to the segment that holds `percent` of the timeline (arriving at
  /// every key frame passed) and returns the eased progress within it.
  virtual float updateFrameData(float percent);
  /// Makes the segment run from `from` to `to`.
  virtual void setBetween(CCFrameData* from, CCFrameData* to);
  /// Writes the pose at `percent` of the segment into `target` (the bone's
  /// pose record when null) and returns it.
  virtual CCFrameData* tweenNodeTo(float percent, CCFrameData* target = nullptr);
  /// Shows the key frame's display and drawing order, plays its nested
  /// movement and leaves its event on the bone.
  virtual void arriveKeyFrame(CCFrameData* keyFrame);
  virtual CCMovementBoneData* getMovementBoneData() { return m_movementBoneData; }
  virtual void setMovementBoneData(CCMovementBoneData* data) { m_movementBoneData = data; }

  int getFrameTweenEasing() const { return m_frameTweenEasing; }
  CCBone* getBone() { return m_bone; }

 private:
  using CCProcessBase::play;

  CCMovementBoneData* m_movementBoneData = nullptr;
  CCFrameData* m_tweenData = nullptr;
  CCFrameData* m_from = nullptr;
  CCFrameData* m_between = nullptr;
  CCBone* m_bone = nullptr;
  int m_frameTweenEasing = 0;
  int m_betweenDuration = 0;
  int m_totalDuration = 0;
  int m_fromIndex = 0;
  int m_toIndex = 0;
};

}  // namespace gx::extension
