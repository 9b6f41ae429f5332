#pragma once

struct lua_State;

namespace gx {

/// Registers the direction constants and the script class CCScrollView
/// (base CCLayer): no constructor, never collected; views and containers
/// are pushed by reference id, so a value dies with its object. Generated
/// from engine/extensions/scrollview/tables. Returns 1.
int registerScrollViewScriptModule(lua_State* L);

/// registerScrollViewScriptModule for the native module registry; returns 1.
int openScrollViewScriptModule(lua_State* L);

}  // namespace gx
