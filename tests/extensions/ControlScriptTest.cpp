// Runs the script test files under tests/extensions/lua in the Lua engine
// with the native modules opened, over the control fixture's window and
// running scene. Besides the harness of tests/script/lua, each file finds
// drainPool(), frame(seconds) and touch(phase, x, y[, id]) (phase "began",
// "moved", "ended" or "cancelled", at GL points), and the pictures
// "back.png" (8 x 8 grey) and "panel.png" (30 x 30) in the search path.
#include <filesystem>
#include <string>

#include <lua.hpp>

#include "ControlFixture.h"
#include "NineSlicePicture.h"
#include "Classes/LuaModuleRegistry.h"
#include "support/LuaTestFiles.h"

namespace gx::test {
namespace {

const std::filesystem::path kScriptDir = GX_EXTENSIONS_LUA_DIR;

ControlTest* g_fixture = nullptr;

class ControlScriptTest : public ControlTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    g_fixture = this;
    openNativeLuaModules(L);
    write("back.png", pngBytes(8, [](int, int) { return Rgba{90, 90, 90, 255}; }));
    write("panel.png", NineSlicePicture{30, 30, 10, 10, 10, 10}.png());
    scene();
    lua_register(L, "drainPool", [](lua_State*) {
      drainPool();
      return 0;
    });
    lua_register(L, "frame", [](lua_State* state) {
      g_fixture->frame(static_cast<float>(luaL_checknumber(state, 1)));
      return 0;
    });
    lua_register(L, "touch", [](lua_State* state) {
      const std::string phase = luaL_checkstring(state, 1);
      const float x = static_cast<float>(luaL_checknumber(state, 2));
      const float y = static_cast<float>(luaL_checknumber(state, 3));
      const intptr_t id = static_cast<intptr_t>(luaL_optinteger(state, 4, 1));
      if (phase == "began") g_fixture->began(x, y, id);
      else if (phase == "moved") g_fixture->moved(x, y, id);
      else if (phase == "ended") g_fixture->ended(x, y, id);
      else g_fixture->cancelled(x, y, id);
      return 0;
    });
  }
  void TearDown() override {
    g_fixture = nullptr;
    ControlTest::TearDown();
  }
};

TEST_P(ControlScriptTest, CasesPass) {
  runLuaTestFile(kScriptDir / (GetParam() + ".lua"));
}

INSTANTIATE_TEST_SUITE_P(Files, ControlScriptTest, ::testing::ValuesIn(luaFileNames(kScriptDir)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace gx::test
