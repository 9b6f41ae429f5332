/*
 * Runs the big map's script registration and returns 1 regardless of its result.
 */
#include "Classes/bigmap/BigMapScriptModule.h"

namespace gx {

int openBigMapScriptModule(lua_State* L) {
  registerBigMapScriptModule(L);
  return 1;
}

}  // namespace gx
