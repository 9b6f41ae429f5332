#pragma once

struct lua_State;

namespace gx {

/// Registers the test script module (tests/script/tables) into a state that
/// already holds the engine script module.
int registerTestScriptModule(lua_State* L);

}  // namespace gx
