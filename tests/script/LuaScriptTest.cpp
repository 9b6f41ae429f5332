// Runs every script test file under tests/script/lua through the Lua engine:
// the file registers cases with test(name, fn) (lua/harness.lua), and each
// failing case is reported with its name and traceback. Each file gets
// folders of its own for documents, caches and the bundle (its path in the
// global test_folder), and leaves the file utilities and settings as found.
// The global binding_manifest is the path of the engine module's manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/script/CCLuaEngine.h"
#include "support/TemporaryFolder.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

const std::filesystem::path kScriptDir = GX_LUA_TEST_DIR;

std::vector<std::string> scriptFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kScriptDir)) {
    const auto& path = entry.path();
    if (path.extension() == ".lua" && path.filename() != "harness.lua") names.push_back(path.stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class LuaScriptTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    DeviceFolders::setDocumentsDirectory(m_folder.makeFolder("Documents"));
    DeviceFolders::setCachesDirectory(m_folder.makeFolder("Caches"));
    DeviceFolders::setBundleDirectory(m_folder.makeFolder("Bundle"));
  }
  void TearDown() override {
    CCUserDefault::purgeSharedUserDefault();
    CCFileUtils::purgeSharedFileUtils();
    DeviceFolders::setDocumentsDirectory("");
    DeviceFolders::setCachesDirectory("");
    DeviceFolders::setBundleDirectory("");
  }

  TemporaryFolder m_folder;
};

TEST_P(LuaScriptTest, CasesPass) {
  ScriptTestState state;
  CCLuaEngine* engine = CCLuaEngine::sharedLuaEngine();
  lua_State* L = state.L();
  ASSERT_EQ(engine->runScriptFile((kScriptDir / "harness.lua").c_str()), 0);
  const std::string file = (kScriptDir / (GetParam() + ".lua")).string();
  lua_pushstring(L, file.c_str());
  lua_setglobal(L, "test_file");
  lua_pushstring(L, m_folder.path().c_str());
  lua_setglobal(L, "test_folder");
  lua_pushstring(L, GX_ENGINE_BINDING_MANIFEST);
  lua_setglobal(L, "binding_manifest");
  ASSERT_EQ(engine->runScriptString("run_file(test_file)"), 0);

  lua_getglobal(L, "test_count");
  EXPECT_GT(lua_tointeger(L, -1), 0) << "no test cases in " << file;
  lua_pop(L, 1);
  lua_getglobal(L, "test_failures");
  const int failures = static_cast<int>(lua_objlen(L, -1));
  for (int i = 1; i <= failures; ++i) {
    lua_rawgeti(L, -1, i);
    ADD_FAILURE() << lua_tostring(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, LuaScriptTest, ::testing::ValuesIn(scriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace gx::test
