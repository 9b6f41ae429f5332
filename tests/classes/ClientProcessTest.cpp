// The child-process harness the client's runs go through: what a child wrote
// before it ended is read, and its exit status is kept, however its end was
// noticed.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

constexpr double kChildSeconds = 30;  // a shell's start on a loaded machine, many times over

TEST(ClientProcessTest, AChildThatWroteTheLineAndEndedIsNotAFailure) {
  TemporaryFolder folder;
  ClientProcess::Options options;
  options.arguments = {"/bin/sh", "-c", "echo ready; exit 3"};
  options.logPath = folder / "child.log";
  ClientProcess child(options);
  // Waiting for a line it never writes notices its end.
  EXPECT_NONFATAL_FAILURE(child.waitForLog("never written", kChildSeconds), "the process ended before its log said");
  EXPECT_TRUE(child.waitForLog("ready", kChildSeconds));
  EXPECT_EQ(child.wait(kChildSeconds), 3);
  EXPECT_EQ(child.wait(kChildSeconds), 3);
}

}  // namespace
}  // namespace gx::test
