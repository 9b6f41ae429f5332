#pragma once

namespace gx {

/// Runs a short script statement (such as "LeavePhotoSelect()") through the
/// installed script engine on the main thread. A statement that fails, or
/// finds no engine, gets one log line naming it.
void runScriptStatement(const char* statement);

}  // namespace gx
