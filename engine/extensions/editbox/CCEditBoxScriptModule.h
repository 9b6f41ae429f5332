#pragma once

struct lua_State;

namespace gx {

/// Registers the script class CCEditBox (script base CCNode, never
/// collected: values are pushed by reference id and die with the box), its
/// cast variables __CCControlButton__ and __CCIMEDelegate__, and the
/// keyboard constants. Generated from engine/extensions/editbox/tables.
/// Returns 1.
int registerEditBoxScriptModule(lua_State* L);

/// registerEditBoxScriptModule for the native module registry; returns 1.
int openEditBoxScriptModule(lua_State* L);

}  // namespace gx
