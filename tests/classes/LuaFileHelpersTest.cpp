// The whole-file readers for scripts, on a real LuaJIT state over a bundle
// and a writable folder made by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Classes/LuaFileHelpers.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCString.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using namespace std::string_literals;

const std::string kBinary = "\0\x01\xff\r\n\0end"s;

// Search paths as at launch: a writable copy first, then the bundle.
class LuaFileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeviceFolders::setBundleDirectory(m_bundle.path());
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_writable.path(), ""});
    m_bundle.write("bundle.bin", kBinary);
    m_bundle.write("empty.txt", "");
    m_bundle.write("both.txt", "bundle");
    m_writable.write("both.txt", "writable");
    m_writable.write("dir/copy.bin", kBinary);

    L = luaL_newstate();
    luaL_openlibs(L);
    registerFileHelpers(L);
  }
  void TearDown() override {
    lua_close(L);
    CCFileUtils::purgeSharedFileUtils();
    DeviceFolders::setBundleDirectory("");
    CCPoolManager::purgePoolManager();
  }

  // Calls the global function with the Lua value given as source text; the
  // result as a string, "<nil>" for nil, or "error: " + the message.
  std::string call(const std::string& function, const std::string& argument) {
    // Not a tail call, so that argument errors can name the function.
    const std::string code = "local result = " + function + "(" + argument + ") return result";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string message = "error: "s + lua_tostring(L, -1);
      lua_pop(L, 1);
      return message;
    }
    size_t length = 0;
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string result = lua_isnil(L, -1) ? "<nil>" : bytes ? std::string(bytes, length) : "<not a string>";
    lua_pop(L, 1);
    return result;
  }

  test::TemporaryFolder m_bundle;
  test::TemporaryFolder m_writable;
  lua_State* L = nullptr;
};

TEST_F(LuaFileHelpersTest, ReadWholeFilesOrGiveNil) {
  const struct {
    const char* function;
    const char* argument;
    std::string expected;
  } cases[] = {
      {"MT_loadFileData", "'bundle.bin'", kBinary},
      {"MT_loadFileData", "'dir/copy.bin'", kBinary},  // only in the writable copy
      {"MT_loadFileData", "'both.txt'", "writable"},   // the first search path wins
      {"MT_loadFileData", "'empty.txt'", ""},
      {"MT_loadFileData", "'missing.txt'", "<nil>"},
      {"MT_loadFileData", "'dir'", "<nil>"},  // a folder is no file
      {"MT_loadFileDataRaw", "'bundle.bin'", kBinary},
      {"MT_loadFileDataRaw", "'dir/copy.bin'", "<nil>"},  // the bundle alone is asked
      {"MT_loadFileDataRaw", "'both.txt'", "bundle"},
      {"MT_loadFileDataRaw", "'missing.txt'", "<nil>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.function, c.argument), c.expected) << c.function << "(" << c.argument << ")";
  }
}

// An update written to the writable folder during the run is found once the
// path cache is purged; once it is removed, the bundle's file answers again.
TEST_F(LuaFileHelpersTest, AnUpdateIsFoundAfterThePurgeAndTheBundleFileOnceItGoes) {
  const std::string bundled(50000, 'b');
  const std::string update(50013, 'u');
  m_bundle.write("level.dat", bundled);
  EXPECT_EQ(call("MT_loadFileData", "'level.dat'"), bundled);
  const std::string written = m_writable.write("level.dat", update);
  EXPECT_EQ(call("MT_loadFileData", "'level.dat'"), bundled);  // the path cached before
  CCFileUtils::sharedFileUtils()->purgeFullPathCache();
  EXPECT_EQ(call("MT_loadFileData", "'level.dat'"), update);
  std::remove(written.c_str());
  EXPECT_EQ(call("MT_loadFileData", "'level.dat'"), bundled);
}

TEST_F(LuaFileHelpersTest, TheBundleReaderKeepsToTheBundle) {
  const std::string writable = std::filesystem::path(m_writable.path()).filename().string();
  for (const std::string& name : {"../" + writable + "/dir/copy.bin", "dir/../../" + writable + "/both.txt",
                                  m_writable.path() + "/dir/copy.bin"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(call("MT_loadFileDataRaw", "'" + name + "'"), "<nil>") << name;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: MT_loadFileDataRaw: refused"), std::string::npos)
        << name;
  }
}

TEST_F(LuaFileHelpersTest, NonStringPathsRaiseTheArgumentError) {
  const struct {
    const char* function;
    const char* argument;
    const char* expected;
  } cases[] = {
      {"MT_loadFileData", "", "bad argument #1 to 'MT_loadFileData' (string expected, got no value)"},
      {"MT_loadFileData", "{}", "bad argument #1 to 'MT_loadFileData' (string expected, got table)"},
      {"MT_loadFileDataRaw", "nil", "bad argument #1 to 'MT_loadFileDataRaw' (string expected, got nil)"},
      {"MT_loadFileDataRaw", "true", "bad argument #1 to 'MT_loadFileDataRaw' (string expected, got boolean)"},
  };
  for (const auto& c : cases) {
    const std::string result = call(c.function, c.argument);
    EXPECT_NE(result.find(c.expected), std::string::npos) << c.function << "(" << c.argument << "): " << result;
  }
}

TEST_F(LuaFileHelpersTest, NumbersAreTakenAsNames) {
  m_bundle.write("42", "forty-two");
  EXPECT_EQ(call("MT_loadFileData", "42"), "forty-two");
}

TEST_F(LuaFileHelpersTest, CCStringHoldsTheBytesAndBelongsToTheCaller) {
  CCPoolManager::sharedPoolManager()->push();
  CCString* string = MT_loadFileDataToCCString("dir/copy.bin");
  ASSERT_NE(string, nullptr);
  // Not autoreleased: draining every pool leaves the caller's reference.
  CCPoolManager::purgePoolManager();
  EXPECT_EQ(string->getString(), kBinary);
  EXPECT_EQ(string->retainCount(), 1u);
  string->release();

  EXPECT_EQ(MT_loadFileDataToCCString("missing.txt"), nullptr);
}

}  // namespace
}  // namespace gx
