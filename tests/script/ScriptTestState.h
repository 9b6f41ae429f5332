#pragma once

#include <string>

struct lua_State;

namespace gx::test {

/// The shared director and the shared Lua engine, installed in the
/// script-engine manager, with the test script module (ScriptProbe)
/// registered in its state. On destruction the director goes and the
/// autorelease pool is drained (objects that die tell the engine), then the
/// manager is purged, which deletes the engine and closes its state.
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
  lua_State* L_ = nullptr;
};

}  // namespace gx::test
