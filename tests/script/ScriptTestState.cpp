#include "tests/script/ScriptTestState.h"

#include <cctype>

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"
#include "tests/script/TestScriptModule.h"

namespace gx::test {

ScriptTestState::ScriptTestState() {
  CCDirector::sharedDirector();
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  L_ = engine->getLuaState();
  registerTestScriptModule(L_);
}

ScriptTestState::~ScriptTestState() {
  CCDirector::sharedDirector()->release();
  CCPoolManager::purgePoolManager();
  CCScriptEngineManager::purgeSharedManager();
}

std::string ScriptTestState::run(const std::string& code) {
  if (luaL_dostring(L_, code.c_str()) == 0) return "";
  std::string message = lua_tostring(L_, -1);
  lua_pop(L_, 1);
  return withoutPosition(message);
}

std::string withoutPosition(const std::string& message) {
  // "chunk:line: " is a colon, digits, a colon and a space, all on the first line.
  const size_t end = message.find('\n');
  for (size_t colon = message.find(':'); colon < end && colon != std::string::npos;
       colon = message.find(':', colon + 1)) {
    size_t digits = colon + 1;
    while (digits < message.size() && std::isdigit(static_cast<unsigned char>(message[digits]))) ++digits;
    if (digits > colon + 1 && message.compare(digits, 2, ": ") == 0) return message.substr(digits + 2);
  }
  return message;
}

}  // namespace gx::test
