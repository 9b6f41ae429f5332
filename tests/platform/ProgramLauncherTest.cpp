// A program the game starts gets huge pages back: the game's own setting
// (off, from before main) is not handed on to it; and a program that cannot
// start is an error number.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "engine/platform/linux/ProgramLauncher.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

class ProgramLauncherTest : public ::testing::Test {
 protected:
  // Writes an executable shell script named `name` into bin/.
  void writeProgram(const std::string& name, const std::string& body, mode_t mode = 0755) {
    const std::string path = m_folder.write("bin/" + name, "#!/bin/sh\n" + body);
    chmod(path.c_str(), mode);
  }

  // Starts `name` with one argument and waits for it; its exit status.
  int run(const char* name, const std::string& argument) {
    std::string program = name;
    std::string value = argument;
    char* const argv[] = {program.data(), value.data(), nullptr};
    pid_t child = 0;
    EXPECT_EQ(ProgramLauncher::start(name, argv, child), 0) << name;
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test::TemporaryFolder m_folder;
  test::ScopedEnvironment m_path{"PATH", (m_folder.path() + "/bin:/usr/bin:/bin").c_str()};
};

TEST_F(ProgramLauncherTest, TheChildTakesHugePagesWhereTheGameTakesNone) {
  ASSERT_EQ(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 1) << "the test process should take no huge pages";
  writeProgram("report", "grep THP_enabled /proc/self/status > \"$1\"\n");
  EXPECT_EQ(run("report", m_folder / "status"), 0);
  EXPECT_EQ(test::TemporaryFolder::read(m_folder / "status"), "THP_enabled:\t1\n");
  EXPECT_EQ(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 1) << "starting a child changed the game's own setting";
}

TEST_F(ProgramLauncherTest, TheChildGetsItsArgumentAndTheGamesEnvironment) {
  test::ScopedEnvironment marker("GX_LAUNCHER_MARK", "a b;$(id)");
  writeProgram("echoer", "printf '%s|%s' \"$1\" \"$GX_LAUNCHER_MARK\" > \"" + (m_folder / "out") + "\"\nexit 7\n");
  EXPECT_EQ(run("echoer", "x 'y'"), 7);
  EXPECT_EQ(test::TemporaryFolder::read(m_folder / "out"), "x 'y'|a b;$(id)");
}

TEST_F(ProgramLauncherTest, AProgramThatCannotStartIsItsErrorNumber) {
  writeProgram("unexecutable", "exit 0\n", 0644);
  const std::string unexecutable = m_folder / "bin/unexecutable";
  const struct {
    const char* file;
    int error;
  } cases[] = {
      {"absent-program", ENOENT},                               // on no folder of the PATH
      {"/nonexistent/absent-program", ENOENT},                  // a path, not looked up
      {unexecutable.c_str(), EACCES},                           // not executable
  };
  for (const auto& c : cases) {
    std::string program = c.file;
    char* const argv[] = {program.data(), nullptr};
    pid_t child = 0;
    EXPECT_EQ(ProgramLauncher::start(c.file, argv, child), c.error) << c.file;
    EXPECT_EQ(child, 0) << c.file;
  }
}

}  // namespace
}  // namespace gx
