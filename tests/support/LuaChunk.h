#pragma once

#include <string>
#include <vector>

struct lua_State;

namespace gx::test {

/// Runs `code` as a chunk on `L` and leaves the stack as it found it.
/// Returns "" on success, otherwise the error text without the
/// "chunk:line: " position that Lua's error function puts before it.
std::string runLuaChunk(lua_State* L, const std::string& code);

/// An error text without its leading "chunk:line: " position.
std::string withoutPosition(const std::string& message);

/// A call a binding refuses: its argument number `argument` to `function`
/// was `found` where `expected` was wanted.
struct RefusedArgument {
  const char* call;
  const char* function;
  int argument;
  const char* found = "nil";
  const char* expected = "value";
};

/// Runs each call as a chunk on `L` and expects the binding's error text
/// for its refused argument.
void expectRefused(lua_State* L, const std::vector<RefusedArgument>& cases);

}  // namespace gx::test
