/*
 * Runs the module's registration and answers 1, whatever registerEffectsScriptModule itself
 * returned.
 */
#include "Classes/effects/EffectsScriptModule.h"

namespace gx {

int openEffectsScriptModule(lua_State* L) {
  registerEffectsScriptModule(L);
  return 1;
}

}  // namespace gx
