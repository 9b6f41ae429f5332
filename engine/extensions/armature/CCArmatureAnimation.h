#pragma once

#include <string>

#include "engine/extensions/armature/CCProcessBase.h"

namespace gx {
class CCArray;
}  // namespace gx

namespace gx::extension {

class CCAnimationData;
class CCArmature;
class CCMovementData;
class CCTween;

/// The kind of a movement event.
enum MovementEventType {
  kMovementEventStart = 0,         ///< the movement's own frames begin, after the blend-in
  kMovementEventComplete = 1,      ///< a once-through or one-frame movement reached its end
  kMovementEventLoopComplete = 2,  ///< a looping movement wrapped around
};

/// The movement player of one armature: starts the tweens of the bones a
/// movement animates and counts the movement's frames to report its start,
/// loops and end to the armature.
class CCArmatureAnimation : public CCProcessBase {
 public:
  /// A new animation of `armature`, autoreleased.
  static CCArmatureAnimation* create(CCArmature* armature);
  ~CCArmatureAnimation() override;

  /// Remembers the armature (not retained) and makes an empty tween list; true.
  virtual bool init(CCArmature* armature);
  /// Plays the movement `name`. -1 for a duration or the loop (any negative
  /// loop) and 10000 for the easing take the value from the movement. An
  /// unknown name leaves everything as it was.
  void play(const char* name, int durationTo = -1, int durationTween = -1, int loop = -1,
            int tweenEasing = kEasingNone);
  /// Plays the index-th movement of the animation record; an index outside
  /// the list plays nothing (a log line names it).
  void playByIndex(int index, int durationTo = -1, int durationTween = -1, int loop = -1,
                   int tweenEasing = kEasingNone);
  int getMovementCount();
  /// The movement's length in frames, or 0 for a name the record lacks.
  float getMovementDuration(const char* name);

  /// Steps the movement counter, then every playing tween.
  void update(float dt) override;
  void updateHandler() override;
  void pause() override;
  void resume() override;
  /// Stops every tween and empties the tween list.
  void stop() override;
  /// Spreads the speed factor to every bone's tween and nested armature. A
  /// speed that is not a finite number is refused with a log line.
  virtual void setAnimationScale(float scale);
  /// Takes the tween out of the list.
  virtual void removeTween(CCTween* tween);
  /// Freezes this armature in the pose the other animation shows, replaying
  /// its time in tenths of a frame (in 6000 equal steps when longer).
  virtual void copyPoseFrom(CCArmatureAnimation* other);
  virtual CCAnimationData* getAnimationData() { return m_animationData; }
  /// Retains the record; the same record again does nothing.
  virtual void setAnimationData(CCAnimationData* data);

  CCArray* getTweenList() { return m_tweenList; }

 private:
  using CCProcessBase::play;

  CCAnimationData* m_animationData = nullptr;
  CCMovementData* m_movementData = nullptr;
  CCArmature* m_armature = nullptr;
  std::string m_movementID;
  CCArray* m_tweenList = nullptr;
};

}  // namespace gx::extension
