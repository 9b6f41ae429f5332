/*
 * Turns the arguments of an action's create call, variadic or a CCArray, into one vector of action
 * pointers. No reference is taken here.
 */
#include "engine/actions/ActionList.h"

#include "engine/core/CCArray.h"
#include "engine/platform/CCCommon.h"

namespace gx {

std::vector<CCFiniteTimeAction*> ccActionListFromArgs(CCFiniteTimeAction* first, va_list rest) {
  std::vector<CCFiniteTimeAction*> actions{first};
  while (CCFiniteTimeAction* action = va_arg(rest, CCFiniteTimeAction*)) {
    actions.push_back(action);
  }
  return actions;
}

bool ccActionListFromArray(CCArray* array, const char* owner,
                           std::vector<CCFiniteTimeAction*>* actions) {
  if (!array || array->count() == 0) {
    CCLog("%s::create: no actions", owner);
    return false;
  }
  // Emptied only after the check above, so a null or empty array leaves the vector as it was; a
  // wrong element further on leaves the actions before it in the vector.
  actions->clear();
  for (unsigned int i = 0; i < array->count(); ++i) {
    auto* action = dynamic_cast<CCFiniteTimeAction*>(array->objectAtIndex(i));
    if (!action) {
      CCLog("%s::create: element %u is not a finite-time action", owner, i);
      return false;
    }
    actions->push_back(action);
  }
  return true;
}

}  // namespace gx
