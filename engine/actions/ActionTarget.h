#pragma once

#include "engine/core/CCNode.h"
#include "engine/platform/CCCommon.h"

namespace gx {

/// The target of an action seen as the kind the action works on, or null
/// with one log line when the node is of another kind: the action then
/// leaves it alone. `kind` names the kind in the line ("a progress timer").
template <typename Kind>
Kind* ccActionTargetAs(CCNode* target, const char* action, const char* kind) {
  auto* typed = dynamic_cast<Kind*>(target);
  if (!typed) {
    CCLog("%s: the node %p is not %s; it is left alone", action, static_cast<void*>(target), kind);
  }
  return typed;
}

}  // namespace gx
