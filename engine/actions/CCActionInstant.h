#pragma once

#include "engine/actions/CCFiniteTimeAction.h"

namespace gx {

/// An action of duration 0 that does its whole work in one `update`: run by
/// the action manager it takes effect in the first pass after it was added,
/// inside a sequence when the sequence reaches it.
class CCActionInstant : public CCFiniteTimeAction {
 public:
  CCObject* copyWithZone(CCZone* zone) override;
  /// Always true.
  bool isDone() override;
  /// `update`(1); the frame time is not used.
  void step(float dt) override;
  void update(float t) override;
  /// A copy of the action, autoreleased.
  CCFiniteTimeAction* reverse() override;

 protected:
  CCActionInstant() { m_instant = true; }
};

}  // namespace gx
