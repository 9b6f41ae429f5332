#pragma once

#include "engine/core/CCDirector.h"

namespace gx {

/// The director driven by the display's frame clock: each tick calls
/// `mainLoop` once. While the animation is stopped (invalid) the ticks do
/// nothing.
class CCDisplayLinkDirector : public CCDirector {
 public:
  CCDisplayLinkDirector() = default;

  /// The purge when `end` (or popping the last scene) asked for it, and
  /// nothing else in that pass; nothing while the animation is stopped;
  /// otherwise one frame, then a drain of the autorelease pool.
  void mainLoop() override;
  /// Stores the interval; a running animation is stopped and started again.
  void setAnimationInterval(double interval) override;
  /// The next frame time is measured from now; the ticks draw again; the
  /// application object, when there is one, reprograms the display link to
  /// the animation interval.
  void startAnimation() override;
  /// The ticks do nothing until the next start.
  void stopAnimation() override;

 private:
  bool m_invalid = false;
};

}  // namespace gx
