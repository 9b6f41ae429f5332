/*
 * Adapts the two class registrations to Lua openers, each reporting one result to Lua.
 */
#include "engine/extensions/armature/CCArmatureScriptModule.h"

namespace gx {

int openArmatureScriptModule(lua_State* L) {
  registerArmatureScriptModule(L);
  return 1;
}

int openArmatureAnimationScriptModule(lua_State* L) {
  registerArmatureAnimationScriptModule(L);
  return 1;
}

}  // namespace gx
