/*
 * Records control events as short names and sets up the Lua engine that the control tests run
 * against. SetUp installs the engine after the base fixture is ready and takes L from it, so L and
 * scriptFunction can be used only after that.
 */
#include "ControlFixture.h"

#include <lua.hpp>

#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/script/toluafix.h"

namespace gx::test {

const extension::CCControlHandler kRecord = static_cast<extension::CCControlHandler>(&EventRecorder::record);

void EventRecorder::record(CCObject* sender, int controlEvent) {
  static const char* const kNames[] = {"down",    "dragInside", "dragOutside", "dragEnter", "dragExit",
                                       "upInside", "upOutside", "cancel",      "changed"};
  lastSender = sender;
  for (int i = 0; i < 9; ++i) {
    // Each event is a single bit: 1 gives "down", 32 gives "upInside" and 256 "changed". A value
    // with no bit or several bits set matches none and is logged as "?".
    if (controlEvent == 1 << i) {
      m_log += std::string(m_log.empty() ? "" : " ") + kNames[i];
      return;
    }
  }
  m_log += " ?";
}

std::string EventRecorder::take() {
  std::string log;
  log.swap(m_log);
  return log;
}

void ControlTest::SetUp() {
  MenuTest::SetUp();
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
  L = engine->getLuaState();
  m_events = new EventRecorder();
}

void ControlTest::TearDown() {
  MenuTest::TearDown();
  m_events->release();
  CCPoolManager::purgePoolManager();
  CCScriptEngineManager::purgeSharedManager();
}

int ControlTest::scriptFunction(const char* name) {
  lua_getglobal(L, name);
  const int handler = refScriptFunction(L, -1, 0);
  // Takes the function off the Lua stack again, so the call leaves the stack as it found it.
  lua_pop(L, 1);
  return handler;
}

}  // namespace gx::test
