#pragma once

struct lua_State;

namespace gx {

/// Registers the class Effects (script base CCNode, values pushed by
/// reference id, never collected) and the empty class transformValues_.
/// Generated from Classes/effects/tables. Returns 1.
int registerEffectsScriptModule(lua_State* L);

/// registerEffectsScriptModule for the native module registry; returns 1.
int openEffectsScriptModule(lua_State* L);

}  // namespace gx
