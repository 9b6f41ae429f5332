// Runs every script test file under tests/script/lua through the Lua engine:
// the file registers cases with test(name, fn) (lua/harness.lua), and each
// failing case is reported with its name and traceback. Each file gets
// folders of its own for documents, caches and the bundle (its path in the
// global test_folder), and leaves the file utilities and settings as found.
// The global binding_manifest is the path of the engine module's manifest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <lua.hpp>

#include "engine/core/CCFileUtils.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/LuaTestFiles.h"
#include "support/TemporaryFolder.h"
#include "tests/script/ScriptTestState.h"

namespace gx::test {
namespace {

const std::filesystem::path kScriptDir = GX_LUA_TEST_DIR;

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
  lua_State* L = state.L();
  lua_pushstring(L, m_folder.path().c_str());
  lua_setglobal(L, "test_folder");
  lua_pushstring(L, GX_ENGINE_BINDING_MANIFEST);
  lua_setglobal(L, "binding_manifest");
  runLuaTestFile(kScriptDir / (GetParam() + ".lua"));
}

INSTANTIATE_TEST_SUITE_P(Files, LuaScriptTest, ::testing::ValuesIn(luaFileNames(kScriptDir, "harness.lua")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace gx::test
