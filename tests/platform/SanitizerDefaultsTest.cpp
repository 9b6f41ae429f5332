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

}  // namespace
}  // namespace gx::test
