#pragma once

#include <string>

struct lua_State;

namespace gx::test {

/// A Lua state made as the engine makes its own (standard libraries, engine
/// script module, reference tables), with the test script module
/// (ScriptProbe) registered too. Drains the autorelease pool before closing.
class ScriptTestState {
 public:
  ScriptTestState();
  ~ScriptTestState();
  ScriptTestState(const ScriptTestState&) = delete;
  ScriptTestState& operator=(const ScriptTestState&) = delete;

  lua_State* L() const { return L_; }

  /// Runs a chunk; "" on success, otherwise the error text without the
  /// "chunk:line: " position that Lua's error function puts before it.
  std::string run(const std::string& code);

 private:
  lua_State* L_;
};

/// An error text without its leading "chunk:line: " position.
std::string withoutPosition(const std::string& message);

}  // namespace gx::test
