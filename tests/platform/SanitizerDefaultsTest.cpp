#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/ChildProcess.h"

namespace gx::test {
namespace {

// A thread's dynamic TLS block 16 bytes past a page boundary (as the GL
// driver's code generator's block lands now and then) leaves the exit leak
// check whole.
TEST(SanitizerDefaultsTest, TheLeakCheckEndsWithADynamicTlsBlockJustPastAPageStart) {
  const ShellRun run = runShell(std::string("'") + GX_DYNAMIC_TLS_PROCESS + "' '" + GX_DYNAMIC_TLS_LIBRARY + "' 2>&1",
                                std::chrono::seconds(120));
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_NE(run.output.find("a dynamic TLS block starts 16 bytes past a page"), std::string::npos) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("leak check done"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Tracer caught signal"), std::string::npos) << run.output;
}

// Every program of the sanitizers' build, the client in a window included,
// ends without a leak report for what libdbus holds for the life of the
// process (the window's D-Bus connection), without the suite's suppressions.
TEST(SanitizerDefaultsTest, ABlockLibdbusKeepsIsNoLeak) {
  const ShellRun run =
      runShell(std::string("env -u LSAN_OPTIONS '") + GX_DBUS_BLOCK_PROCESS + "' 2>&1", std::chrono::seconds(120));
  ASSERT_FALSE(run.timedOut) << run.output;
  ASSERT_NE(run.output.find("a libdbus block dropped: yes"), std::string::npos) << run.output;
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace gx::test
