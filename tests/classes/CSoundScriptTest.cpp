// CSound from Lua: lua/sound.lua runs in a real engine state with the native
// modules opened, on the recording kit. The runner gives the script what the
// kit recorded: event(name), listener() and category().
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "Classes/LuaModuleRegistry.h"
#include "SoundTest.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/script/CCLuaEngine.h"
#include "support/LuaTestFiles.h"

namespace gx {
namespace {

test::RecordingEventKit* s_kit = nullptr;

void setNumber(lua_State* L, const char* key, double value) {
  lua_pushnumber(L, value);
  lua_setfield(L, -2, key);
}

// event(name): {starts, stops, volume, paused, x, y, z} of the event of that
// name in "m.fev", or nil.
int recordedEvent(lua_State* L) {
  const test::RecordingEventKit::EventState* e = s_kit->find("m.fev", luaL_checkstring(L, 1));
  if (e == nullptr) return 0;
  lua_newtable(L);
  setNumber(L, "starts", e->starts);
  setNumber(L, "stops", e->stops);
  setNumber(L, "volume", e->volume);
  lua_pushboolean(L, e->paused);
  lua_setfield(L, -2, "paused");
  setNumber(L, "x", e->position.x);
  setNumber(L, "y", e->position.y);
  setNumber(L, "z", e->position.z);
  return 1;
}

int recordedListener(lua_State* L) {
  lua_pushnumber(L, s_kit->listener.x);
  lua_pushnumber(L, s_kit->listener.y);
  lua_pushnumber(L, s_kit->listener.z);
  return 3;
}

// category(): volume, paused.
int recordedCategory(lua_State* L) {
  lua_pushnumber(L, s_kit->categoryVolume);
  lua_pushboolean(L, s_kit->categoryPaused);
  return 2;
}

class CSoundScriptTest : public test::SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    s_kit = &kit;
    CCDirector::sharedDirector();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    openNativeLuaModules(L);
    lua_register(L, "event", recordedEvent);
    lua_register(L, "listener", recordedListener);
    lua_register(L, "category", recordedCategory);
  }
  void TearDown() override {
    CCDirector::sharedDirector()->release();
    CCPoolManager::purgePoolManager();
    CCScriptEngineManager::purgeSharedManager();
    s_kit = nullptr;
    SoundTest::TearDown();
  }

  lua_State* L = nullptr;
};

TEST_F(CSoundScriptTest, ScriptsDriveTheEventSoundLayer) {
  writeProject("m", {"theme = theme.wav loop", "battle = battle.wav loop", "click = click.wav"});
  EXPECT_EQ(test::runLuaFile(L, std::string(GX_CLASSES_LUA_DIR) + "/sound.lua"), "done");
}

}  // namespace
}  // namespace gx
