/*
 * Registers the edit box class on the Lua state and reports one result.
 */
#include "engine/extensions/editbox/CCEditBoxScriptModule.h"

namespace gx {

int openEditBoxScriptModule(lua_State* L) {
  registerEditBoxScriptModule(L);
  return 1;
}

}  // namespace gx
