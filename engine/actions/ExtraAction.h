#pragma once

#include "engine/actions/CCFiniteTimeAction.h"

namespace gx {

/// An action of duration 0 that does nothing: the partner of a spawn made
/// from a single action.
class ExtraAction : public CCFiniteTimeAction {
 public:
  /// A new do-nothing action, autoreleased.
  static ExtraAction* create();

  /// Always a new `ExtraAction` (the zone and the tag are not used).
  CCObject* copyWithZone(CCZone* zone) override;
  void update(float t) override;
  void step(float dt) override;
  /// Another `ExtraAction`, autoreleased.
  CCFiniteTimeAction* reverse() override;

 private:
  ExtraAction() = default;
};

}  // namespace gx
