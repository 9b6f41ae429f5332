#pragma once

#include <cfloat>

#include "engine/actions/CCAction.h"

namespace gx {

/// An action with a duration (0 for instant actions) that may be played
/// backwards. Base of the instant and interval actions; never made itself.
class CCFiniteTimeAction : public CCAction {
 public:
  /// The duration in seconds. Ask through this, never the field: some
  /// actions answer for an inner action.
  virtual float getDuration() { return m_duration; }
  /// Stores the duration field itself.
  void setDuration(float duration) { m_duration = duration; }
  /// Whether playing this action takes time: it, or something in it, lasts
  /// more than the smallest float (a duration of 0 is kept as that). A
  /// group of actions that take none, nested or repeated, takes none.
  virtual bool takesTime() { return getDuration() > FLT_EPSILON; }
  /// A new autoreleased action that plays this one backwards, or null for a
  /// class that has no reverse.
  virtual CCFiniteTimeAction* reverse() = 0;

 protected:
  CCFiniteTimeAction() = default;

  float m_duration = 0;
};

}  // namespace gx
