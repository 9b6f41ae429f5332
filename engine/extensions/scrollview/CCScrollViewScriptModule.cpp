/*
 * Hands the scroll view's script registration to the native module registry.
 */
#include "engine/extensions/scrollview/CCScrollViewScriptModule.h"

namespace gx {

int openScrollViewScriptModule(lua_State* L) {
  registerScrollViewScriptModule(L);
  return 1;
}

}  // namespace gx
