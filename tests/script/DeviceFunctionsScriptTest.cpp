// The game's global device functions as scripts call them, in the engine's
// Lua state, with the keychain in a fresh Documents folder.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"
#include "tests/script/ScriptTestState.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// child gets the same environment.
extern char** environ;

namespace gx::test {
namespace {

// Fixture giving each test a new Documents folder. Statements run either in this process's state
// or in a child process, and both use the same folder, so what one stores the other can read.
class DeviceFunctionsScriptTest : public ::testing::Test {
 protected:
  DeviceFunctionsScriptTest() { DeviceFolders::setDocumentsDirectory(m_folder / "Documents"); }
  // The body runs before the members are destroyed, so the global setting stops naming the
  // temporary folder while that folder still exists.
  ~DeviceFunctionsScriptTest() override {
    DeviceFolders::setDocumentsDirectory("");
    CCFileUtils::purgeSharedFileUtils();
  }

  // Runs the statement in a process of its own; its exit status.
  int runInAnotherProcess(const std::string& statement) const {
    // posix_spawn takes pointers to non-const characters, so the three texts are copied into
    // strings that own writable buffers.
    std::string program = GX_DEVICE_SCRIPT_PROCESS;
    std::string documents = m_folder / "Documents";
    std::string code = statement;
    char* const argv[] = {program.data(), documents.data(), code.data(), nullptr};
    pid_t child = 0;
    // A non-zero result means that no child was started, so there is nothing to wait for.
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (!waitForChild(child, status, std::chrono::seconds(60))) {
      ADD_FAILURE() << "the script process did not end within 60 s: killed";
      return -1;
    }
    // A child ended by a signal has no exit status and gives -1, which no normal exit can produce,
    // as those lie between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TemporaryFolder m_folder;
  ScriptTestState m_state;
};

TEST_F(DeviceFunctionsScriptTest, DeviceQueriesAnswerWithTexts) {
  // run() gives an empty text on success, so a failed assert shows its message in the comparison.
  // The network has two accepted answers, as it depends on the machine.
  EXPECT_EQ(m_state.run(R"(
    assert(getOsInfo() == "Linux")
    for _, name in ipairs({"getSoftwareVersionInfo", "getBuildInfo", "getMacInfo", "getDeviceID"}) do
      local value = _G[name]()
      assert(type(value) == "string" and value ~= "", name)
    end
    assert(type(getIMEIInfo()) == "string" and type(getMobileTypeInfo()) == "string")
    local network = getNetworTypeInfo()
    assert(network == "WIFI" or network == "NO_NETWORK", network)
    assert(#getMacInfo() == 12 and getMacInfo() == getMacInfo())
    assert(select("#", ExitGame()) == 0)
  )"), "");
}

TEST_F(DeviceFunctionsScriptTest, KeychainIdentifiers) {
  // A number is stored as text, so 42 comes back as "42". getUDID keeps the first identifier it is
  // given, so the later "second" is ignored.
  EXPECT_EQ(m_state.run(R"(
    assert(CommonGetUEID("never") == "")
    CommonSetUEID("name", "v1")
    assert(CommonGetUEID("name") == "v1")
    CommonSetUEID("name", 42)
    assert(CommonGetUEID("name") == "42")
    assert(getUDID("first") == "first")
    assert(getUDID("second") == "first")
  )"), "");
}

TEST_F(DeviceFunctionsScriptTest, UeidPersistsAcrossProcesses) {
  ASSERT_EQ(runInAnotherProcess("CommonSetUEID('account', 'player-7'); getUDID('device-1')"), 0);
  // A second process has no memory of the first, so these values can only come from the folder.
  // 'device-2' is passed on purpose and must lose to the stored 'device-1'.
  ASSERT_EQ(runInAnotherProcess(
                "assert(CommonGetUEID('account') == 'player-7'); assert(getUDID('device-2') == 'device-1')"),
            0);
  // The opposite check: a failing assert must show in the exit status, or the zeros above would
  // prove nothing.
  EXPECT_NE(runInAnotherProcess("assert(CommonGetUEID('account') == 'other')"), 0);
  EXPECT_EQ(m_state.run("assert(CommonGetUEID('account') == 'player-7')"), "");
  struct stat info {};
  ASSERT_EQ(stat((m_folder / "Documents/keychain").c_str(), &info), 0);
  // The mask drops the file type bits. 0600 lets the owner read and write and gives nobody else
  // access.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(DeviceFunctionsScriptTest, LogAndArgumentErrors) {
  testing::internal::CaptureStdout();
  // The second text holds format characters, which must be printed as they are and not be
  // interpreted.
  EXPECT_EQ(m_state.run("CCLuaLog(42) CCLuaLog('50% %s')"), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: 42\nGX: 50% %s\n");
  EXPECT_EQ(m_state.run("CCLuaLog('a', 'b')"),
            "error in function 'CCLuaLog'.\n     argument #2 is 'string'; '[no object]' expected.\n");
  EXPECT_EQ(m_state.run("getOsInfo(1)"),
            "error in function 'getOsInfo'.\n     argument #1 is 'number'; '[no object]' expected.\n");
}

// The filter reads its word lists once in a process's life (whatever the
// search paths then), so the lists are given to a process of its own.
TEST_F(DeviceFunctionsScriptTest, FilterWordUsesTheGameWordLists) {
  // The lines end in CR LF, so the words match only if the CR is stripped from them.
  m_folder.write("res/forbid_re.txt", "禁词\r\n");
  m_folder.write("res/replace_re.txt", "坏\r\nabc\r\n");
  // Each replaced word becomes one star whatever its length, so "xabcyabc" gives "x*y*". One
  // forbidden word empties the whole text, even when it also holds a replaceable one. The resource
  // directory is set first, before the lists are read.
  EXPECT_EQ(runInAnotherProcess("CCFileUtils:sharedFileUtils():setResourceDirectory('" + (m_folder / "res") + R"(')
    assert(filterWord("xabcyabc") == "x*y*")
    assert(filterWord("好坏") == "好*")
    assert(filterWord("这是禁词abc") == "")
    assert(filterWord("") == "")
  )"), 0);
}

TEST_F(DeviceFunctionsScriptTest, WebPageWithoutSceneOnlyLogs) {
  testing::internal::CaptureStdout();
  // No scene is run in this fixture, so the call has nothing to show the page over. It must log
  // that and return without a script error.
  EXPECT_EQ(m_state.run("openInnerUrl('http://example.invalid/', 'Title')"), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "GX: openInnerUrl: no running scene to show http://example.invalid/ over\n");
}

}  // namespace
}  // namespace gx::test
