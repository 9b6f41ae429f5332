#pragma once

// The collector of values the collector owns that hold engine objects: it
// gives back, with `release()`, the one reference the script handed over.

struct lua_State;

namespace gx {

class CCObject;

/// The engine's release collector (a class's ".collector"): called with the
/// value being collected. A value emptied by its object's death releases
/// nothing.
int collectEngineValue(lua_State* L);

/// Gives back the script's reference of `object`, unless the engine can tell
/// that no reference left is the script's: every one is an autorelease
/// pool's or, for a node, its parent's, its action manager's, its
/// scheduler's or a touch or keypad handler's. Then nothing is released and
/// the misuse (a value handed to the collector without `retain()`) is
/// logged, once per class and state.
void releaseScriptReference(lua_State* L, CCObject* object);

}  // namespace gx
