#pragma once

namespace gx {

/// Calls the script's global function `name` (such as "SdkLoginFail")
/// through the installed script engine on the main thread, as the
/// application delegate calls its globals: only when the game defines it,
/// so a game that never defined a callback hears nothing, and an error
/// inside one is a script error like any other. Without an engine, one log
/// line names the callback.
void callScriptCallback(const char* name);

}  // namespace gx
