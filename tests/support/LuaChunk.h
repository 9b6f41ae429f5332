#pragma once

#include <string>

struct lua_State;

namespace gx::test {

/// Runs `code` as a chunk on `L` and leaves the stack as it found it.
/// Returns "" on success, otherwise the error text without the
/// "chunk:line: " position that Lua's error function puts before it.
std::string runLuaChunk(lua_State* L, const std::string& code);

/// An error text without its leading "chunk:line: " position.
std::string withoutPosition(const std::string& message);

}  // namespace gx::test
