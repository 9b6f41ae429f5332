// The native module registry on a real LuaJIT state: every module is
// required and used from Lua (lua/native_modules.lua).
#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Classes/LuaModuleRegistry.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

class LuaModuleRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  void TearDown() override { lua_close(L); }

  lua_State* L = nullptr;
};

TEST_F(LuaModuleRegistryTest, EveryModuleLoadsInOrderAndWorks) {
  test::TemporaryFolder folder;
  folder.write("a.txt", "a");
  folder.makeFolder("sub");
  lua_pushstring(L, folder.path().c_str());
  lua_setglobal(L, "TEST_FOLDER");

  lua_pushinteger(L, 7);  // something of the caller's, to stay in place
  EXPECT_EQ(openNativeLuaModules(L), 1);
  ASSERT_EQ(lua_gettop(L), 1);
  EXPECT_EQ(lua_tointeger(L, 1), 7);

  const std::string script = std::string(GX_CLASSES_LUA_DIR) + "/native_modules.lua";
  ASSERT_EQ(luaL_loadfile(L, script.c_str()), 0) << lua_tostring(L, -1);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
  EXPECT_STREQ(lua_tostring(L, -1), "done");
}

}  // namespace
}  // namespace gx
