#pragma once

// Finalizers that scripts install never raise. LuaJIT passes a finalizer's
// error on from whichever collector step ran it, and a step can run at any
// allocation: in a script, in compiled code, in a binding, in the engine
// between two of its calls. So every finalizer a script can install is
// replaced, as it is installed, by one that hands it to the engine's runner,
// which calls it protected and reports its error itself.
//
// The ways in: `newproxy(true)`'s metatable, as `getmetatable(proxy)` gives
// it; `ffi.gc`; the `__gc` of the table given to `ffi.metatype`. What
// `getmetatable(proxy)` gives is a front for the proxy's metatable: every
// entry written to it reads back as written and reaches the metatable
// (`__gc` protected there), and a lookup through it costs what one through
// a plain table does. The front itself stays empty, so `rawset`, `rawget`,
// `next` and `pairs` on it, and a table given it with `setmetatable`, see
// none of its entries. A metatable the game sets or changes through the
// debug library, or a `__gc` put into a metatype's table after
// `ffi.metatype`, is the game's own affair.

struct lua_State;

namespace gx {

/// Replaces the global `newproxy` and the ffi module's `gc` and `metatype`
/// (the module is loaded now, when the runtime has one). The runner is the
/// function at `runnerIndex`: called as runner(finalizer, value) in place of
/// finalizer(value), it must not raise.
void protectScriptFinalizers(lua_State* L, int runnerIndex);

}  // namespace gx
