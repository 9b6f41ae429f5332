/*
 * Adapts the registration functions to the native module registry, each reporting one Lua result.
 */
#include "engine/extensions/glprogram/ScriptModules.h"

namespace gx {

int openGLProgramScriptModule(lua_State* L) {
  registerGLProgramScriptModule(L);
  return 1;
}

int openShaderCacheScriptModule(lua_State* L) {
  registerShaderCacheScriptModule(L);
  return 1;
}

}  // namespace gx
