// The child-process harness the client's runs go through: what a child wrote
// before it ended is read, and its exit status is kept, however its end was
// noticed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

constexpr double kChildSeconds = 30;  // a shell's start on a loaded machine, many times over

// A shell running `script`, its log in `folder`.
ClientProcess::Options shellScript(const TemporaryFolder& folder, const char* script, const char* log) {
  ClientProcess::Options options;
  options.arguments = {"/bin/sh", "-c", script};
  options.logPath = folder / log;
  return options;
}

TEST(ClientProcessTest, AChildThatWroteTheLineAndEndedIsNotAFailure) {
  TemporaryFolder folder;
  ClientProcess child(shellScript(folder, "echo ready; exit 3", "child.log"));
  // Waiting for a line it never writes notices its end.
  EXPECT_NONFATAL_FAILURE(child.waitForLog("never written", kChildSeconds), "the process ended before its log said");
  EXPECT_TRUE(child.waitForLog("ready", kChildSeconds));
  EXPECT_EQ(child.wait(kChildSeconds), 3);
  EXPECT_EQ(child.wait(kChildSeconds), 3);
}

// A child killed by a signal answers that signal; one that exited is not
// taken for one.
TEST(ClientProcessTest, AChildKilledByASignalAnswersThatSignal) {
  TemporaryFolder folder;
  ClientProcess killed(shellScript(folder, "kill -TERM $$", "killed.log"));
  EXPECT_EQ(killed.waitForSignal(kChildSeconds), SIGTERM);
  EXPECT_EQ(killed.waitForSignal(kChildSeconds), SIGTERM);

  ClientProcess exited(shellScript(folder, "exit 0", "exited.log"));
  int signal = 0;
  EXPECT_NONFATAL_FAILURE(signal = exited.waitForSignal(kChildSeconds), "exited with status 0, not by a signal");
  EXPECT_EQ(signal, -1);
}

}  // namespace
}  // namespace gx::test
