#pragma once

struct lua_State;

namespace gx {

/// Registers the control event, state and button mode constants and the
/// script classes CCControl (base CCLayer), CCScale9Sprite (base CCNode)
/// and CCControlButton (base CCControl): no constructors, never collected;
/// objects are pushed by reference id, so a value dies with its object.
/// Generated from engine/extensions/controls/tables. Returns 1.
int registerControlScriptModule(lua_State* L);
/// Adds `setOpacity` and `__CCRGBAProtocol__` to CCScale9Sprite. Returns 1.
int registerScale9SpriteExtraScriptModule(lua_State* L);
/// Adds the margin and mode constants and `getOpacity`, `setOpacity`,
/// `setTitleLabelForState` (replacing the main unit's) and `setTitleText`
/// to CCControlButton. Returns 1.
int registerControlButtonExtraScriptModule(lua_State* L);

/// The registrations above for the native module registry; each returns 1.
int openControlScriptModule(lua_State* L);
int openScale9SpriteExtraScriptModule(lua_State* L);
int openControlButtonExtraScriptModule(lua_State* L);

}  // namespace gx
