/*
 * Fits the class registration to the module registry and reports one result.
 */
#include "engine/extensions/armature/CCArmatureDataManagerScriptModule.h"

namespace gx {

int openArmatureDataManagerScriptModule(lua_State* L) {
  registerArmatureDataManagerScriptModule(L);
  return 1;
}

}  // namespace gx
