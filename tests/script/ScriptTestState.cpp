/*
 * Sets up and tears down the shared script environment for one test. The constructor installs the
 * engine and registers the test module in its Lua state, where run then executes each chunk.
 */
#include "tests/script/ScriptTestState.h"

#include <lua.hpp>

#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"
#include "support/LuaChunk.h"
#include "tests/script/TestScriptModule.h"

namespace gx::test {

ScriptTestState::ScriptTestState() {
  CCDirector::sharedDirector();
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  // Borrowed from the engine, so it is valid only until the destructor purges the manager.
  L_ = engine->getLuaState();
  registerTestScriptModule(L_);
}

ScriptTestState::~ScriptTestState() {
  CCDirector::sharedDirector()->release();
  CCPoolManager::purgePoolManager();
  CCScriptEngineManager::purgeSharedManager();
}

std::string ScriptTestState::run(const std::string& code) { return runLuaChunk(L_, code); }

}  // namespace gx::test
