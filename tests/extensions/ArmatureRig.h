#pragma once

#include <string>
#include <vector>

#include "ArmatureFixture.h"
#include "engine/extensions/armature/CCArmature.h"
#include "support/GLTestContext.h"

namespace gx {
class CCTexture2D;
}  // namespace gx

namespace gx::extension {
class CCAnimationData;
class CCFrameData;
class CCMovementData;
}  // namespace gx::extension

namespace gx::test {

/// One key frame of a test timeline.
struct Key {
  float x = 0;
  float y = 0;
  float skew = 0;  ///< a rotation: skewX = -skew, skewY = skew (radians)
  int duration = 1;
  int easing = 0;
  int display = 0;
  int z = 0;
  const char* event = "";
  const char* movement = "";
};

/// A frame record from a key.
extension::CCFrameData* frameFrom(const Key& key);
/// Adds the bone's timeline to the movement.
void addTimeline(extension::CCMovementData* movement, const char* bone, const std::vector<Key>& keys);
/// A movement record (autoreleased).
extension::CCMovementData* movementData(const char* name, int duration, int durationTo, bool loop,
                                        int easing = 10000, int durationTween = 0);

/// The skeletons the armature tests play, registered with the data manager:
///
/// "walker": root (no display) at (100, 100); arm under root at (20, 0),
/// showing "red"; hand under arm at (20, 0), showing "red"; spark under root
/// at (-40, 40), showing the particle system "spark.plist" (white, short-lived);
/// leg under root at (0, -40), showing "red"; pack under root at (-60, 0),
/// showing the nested armature "gizmo" (playing "spin" once "idle" plays);
/// drawing order in that sequence.
/// Movements: "idle" (first; one frame of every bone's first pose).
///
/// "gizmo": base showing "blue", tip under base showing "blue".
/// Movements: "spin" (a loop of 20 frames: tip from (0, 10) to (0, 30) and back).
///
/// The frames "red.png" and "blue.png" are 8 x 8 pictures of one colour,
/// textures on the offscreen GL context.
class ArmatureRigTest : public ArmatureFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Registers the walker and gizmo records (call after adding movements to
  /// `walkerAnimation` and `gizmoAnimation` when a test needs more).
  void registerRig();
  /// Steps the armature by whole frames of the director's interval.
  static void step(extension::CCArmature* armature, int frames = 1);
  static float frame();

  extension::CCArmatureData* m_walker = nullptr;
  extension::CCAnimationData* m_walkerAnimation = nullptr;
  extension::CCArmatureData* m_gizmo = nullptr;
  extension::CCAnimationData* m_gizmoAnimation = nullptr;
  CCTexture2D* m_red = nullptr;
  CCTexture2D* m_blue = nullptr;
};

/// An armature that records its events as "kind:movement" and "frame:bone:event".
class RecordingArmature : public extension::CCArmature {
 public:
  static RecordingArmature* create(const char* name);
  void onMovementEvent(extension::CCArmature* armature, int type, const char* movementID) override;
  void onFrameEvent(extension::CCBone* bone, const char* event) override;

  std::vector<std::string> events;
};

}  // namespace gx::test
