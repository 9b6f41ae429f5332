// The edit box and the rich text from Lua, in a real engine state with the
// native modules opened. Each test runs one file of tests/extensions/lua/widgets,
// with a few helpers of the fixture as globals.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "Classes/LuaModuleRegistry.h"
#include "EditBoxFixture.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCScriptEngineManager.h"
#include "engine/extensions/controls/CCScale9Sprite.h"
#include "engine/extensions/editbox/CCEditBox.h"
#include "engine/platform/linux/ScriptedTextFieldInput.h"
#include "engine/script/CCLuaEngine.h"
#include "engine/nodes/CCScene.h"
#include "engine/script/LuaBindingSupport.h"
#include "support/LuaTestFiles.h"

namespace gx::test {
namespace {

// The Lua helpers below are lambdas without captures, as a lua_CFunction must be, so they reach
// the fixture's input through this global. SetUp points it at the current test's m_input before a
// script can run.
ScriptedTextFieldInput* g_input = nullptr;

class EditBoxScriptTest : public EditBoxTest {
 protected:
  // The base SetUp comes first because it provides m_input and the director's view.
  void SetUp() override {
    EditBoxTest::SetUp();
    CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineManager::sharedManager()->setScriptEngine(engine);
    L = engine->getLuaState();
    openNativeLuaModules(L);
    g_input = m_input;
    scene();
    lua_register(L, "background", [](lua_State* state) {
      pushObject(state, EditBoxTest::background(), "CCScale9Sprite");
      return 1;
    });
    lua_register(L, "typeText", [](lua_State* state) {
      lua_pushboolean(state, g_input->type(luaL_checkstring(state, 1)));
      return 1;
    });
    lua_register(L, "pressReturn", [](lua_State*) {
      g_input->pressReturn();
      return 0;
    });
    // Scripts give design points with y up, while the view counts y down from the top of its 256
    // points: a tap at (128, 98) goes in at (128, 158).
    lua_register(L, "tap", [](lua_State* state) {
      g_input->tapAt(static_cast<float>(luaL_checknumber(state, 1)), 256 - static_cast<float>(luaL_checknumber(state, 2)));
      return 0;
    });
    lua_register(L, "drainPool", [](lua_State*) {
      CCPoolManager::sharedPoolManager()->pop();
      return 0;
    });
  }

  // Returns what runLuaFile reports, which the tests compare with an empty string, so a failing
  // script's report appears in the test output.
  std::string runFile(const char* name) {
    return runLuaFile(L, std::string(GX_EXTENSIONS_LUA_DIR) + "/widgets/" + name);
  }

  lua_State* L = nullptr;
};

TEST_F(EditBoxScriptTest, EditBoxes) { EXPECT_EQ(runFile("editbox.lua"), ""); }

TEST_F(EditBoxScriptTest, RichTexts) { EXPECT_EQ(runFile("richtext.lua"), ""); }

}  // namespace
}  // namespace gx::test
