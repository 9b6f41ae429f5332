#pragma once

struct lua_State;

namespace gx {

/// A message handler for lua_pcall: turns the error value into its text
/// (non-string errors are named by their type), puts the place of the
/// nearest script line in front when the text names none (errors raised by
/// bound functions), and appends the stack traceback.
int luaErrorWithTraceback(lua_State* L);

/// Logs the error text at `index` as one "GX: script error: ..." block.
void logScriptError(lua_State* L, int index);

}  // namespace gx
