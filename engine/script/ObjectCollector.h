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
/// that no reference left is the script's: every one is its parent's (a
/// node in the tree) or an autorelease pool's. Then nothing is released and
/// the misuse (a value handed to the collector without `retain()`) is
/// logged, once per class and state.
void releaseScriptReference(lua_State* L, CCObject* object);

}  // namespace gx
