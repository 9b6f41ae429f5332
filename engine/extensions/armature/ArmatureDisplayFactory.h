#pragma once

#include "engine/core/CCGeometry.h"

namespace gx {
class CCNode;
}  // namespace gx

namespace gx::extension {

class CCBone;
class CCDecorativeDisplay;

/// Makes the node behind each display entry and keeps non-sprite displays up
/// to date each frame.
class ArmatureDisplayFactory {
 public:
  /// By the record's type: 0 a skin, 1 a nested armature, 2 a particle
  /// system; any other type makes no node.
  static void createDisplay(CCBone* bone, CCDecorativeDisplay* display);
  /// A skin of the record's frame with the armature's atlas of its texture;
  /// a frame the sprite-frame cache lacks gives an empty skin that draws
  /// nothing (a log line names the frame).
  static void createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display);
  /// A nested armature whose top bones hang from the bone. A record naming
  /// the bone's own armature or one that encloses it makes none (a log line
  /// names it).
  static void createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display);
  /// Per frame: a particle system follows the bone and steps; a nested
  /// armature steps its movement every frame; a skin updates its transform.
  static void updateDisplay(CCBone* bone, CCDecorativeDisplay* display, float dt, bool dirty);
  static void updateParticleDisplay(CCBone* bone, CCDecorativeDisplay* display, float dt);
  /// Whether the world point lies in the node's rectangle (0, 0, content
  /// size), edges included; the point in node space goes to `local`.
  static bool armatureSpriteContainsPoint(CCNode* node, const CCPoint& point, CCPoint* local);
};

}  // namespace gx::extension
