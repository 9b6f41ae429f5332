/*
 * Finds Lua test files and runs them behind the harness script, either in the shared engine with
 * failures reported to GoogleTest, or on a given state with the outcome returned as text.
 */
#include "support/LuaTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <lua.hpp>

#include "engine/script/CCLuaEngine.h"

namespace gx::test {

std::vector<std::string> luaFileNames(const std::filesystem::path& folder, const std::string& except) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const auto& path = entry.path();
    if (path.extension() == ".lua" && path.filename() != except) names.push_back(path.stem().string());
  }
  // Directory iteration has no fixed order; sorting keeps the list the same between runs.
  std::sort(names.begin(), names.end());
  return names;
}

void runLuaTestFile(const std::filesystem::path& file) {
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = engine->getLuaState();
  ASSERT_EQ(engine->runScriptFile(GX_LUA_HARNESS), 0);
  // Passing the path through a global spares escaping quotes or backslashes in the script text.
  lua_pushstring(L, file.c_str());
  lua_setglobal(L, "test_file");
  ASSERT_EQ(engine->runScriptString("run_file(test_file)"), 0);

  lua_getglobal(L, "test_count");
  EXPECT_GT(lua_tointeger(L, -1), 0) << "no test cases in " << file.string();
  lua_pop(L, 1);
  failForEachText(L, "test_failures");
}

void failForEachText(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  const int count = static_cast<int>(lua_objlen(L, -1));
  for (int i = 1; i <= count; ++i) {
    // Lua lists start at 1. Each pushed text is popped again so that index -1 is the list on the
    // next round.
    lua_rawgeti(L, -1, i);
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

std::string runLuaFile(lua_State* L, const std::filesystem::path& path) {
  const int top = lua_gettop(L);
  const bool ran = luaL_dofile(L, GX_LUA_HARNESS) == 0 && luaL_loadfile(L, path.c_str()) == 0 &&
                   lua_pcall(L, 0, 1, 0) == 0;
  // The type test keeps lua_tostring from converting numbers: a file that returns 5 gives "".
  const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  std::string result = text ? text : (ran ? "" : "<error object is not a string>");
  lua_settop(L, top);
  return result;
}

}  // namespace gx::test
