/*
 * Wraps each registration in a function of Lua's C signature, whose fixed return of 1 announces
 * one result to Lua.
 */
#include "engine/extensions/controls/CCControlScriptModule.h"

namespace gx {

int openControlScriptModule(lua_State* L) {
  registerControlScriptModule(L);
  return 1;
}

int openScale9SpriteExtraScriptModule(lua_State* L) {
  registerScale9SpriteExtraScriptModule(L);
  return 1;
}

int openControlButtonExtraScriptModule(lua_State* L) {
  registerControlButtonExtraScriptModule(L);
  return 1;
}

}  // namespace gx
