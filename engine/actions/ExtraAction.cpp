/*
 * Holds no state, so a copy or a reverse is simply another new instance, and updates leave the
 * target alone.
 */
#include "engine/actions/ExtraAction.h"

namespace gx {

ExtraAction* ExtraAction::create() {
  auto* action = new ExtraAction();
  action->autorelease();
  return action;
}

CCObject* ExtraAction::copyWithZone(CCZone*) { return new ExtraAction(); }

void ExtraAction::update(float) {}

void ExtraAction::step(float) {}

CCFiniteTimeAction* ExtraAction::reverse() { return create(); }

}  // namespace gx
