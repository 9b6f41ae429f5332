#pragma once

struct lua_State;

namespace gx {

/// Registers the engine script module into the global table of a fresh Lua
/// state: every bound type, class, function, field and constant, generated
/// from the binding tables in engine/script/bindings/tables. Opens the
/// tolua++ runtime (with `tolua.isnull`) first. Needs no engine object; leaves
/// the stack as it found it. Returns 1.
int registerEngineScriptModule(lua_State* L);

}  // namespace gx
