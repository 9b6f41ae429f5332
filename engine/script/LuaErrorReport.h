#pragma once

struct lua_State;

namespace gx {

/// A message handler for lua_pcall: turns the error value into its text
/// (a string whole, each NUL byte shown as "\0"; another value by what its
/// `__tostring` answers, called protected, else by its type), puts the place of the
/// nearest script line in front when the text names none (errors raised by
/// bound functions), and appends the stack traceback.
int luaErrorWithTraceback(lua_State* L);

/// Logs the error value at `index`, as text the way the message handler
/// makes it, as one "GX: script error: ..." block.
void logScriptError(lua_State* L, int index);

}  // namespace gx
