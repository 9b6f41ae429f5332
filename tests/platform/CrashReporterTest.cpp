#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/linux/CrashReporter.h"
#include "engine/platform/linux/ThreadSignalStack.h"
#include "support/ScopedEnvironment.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own handler runs after the report and ends the process
// with its exit code.
constexpr bool kSanitizerHandlesFaults = true;
#else
constexpr bool kSanitizerHandlesFaults = false;
#endif

const char kApiKey[] = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c";
const char kFolderVariable[] = "GX_TEST_CRASH_FOLDER";

/// A write to a page that may not be written: a real fault, which no
/// sanitizer check stops before it happens.
void writeToAProtectedPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

void abortNow() { std::abort(); }

volatile int s_neverReached = -1;

/// Recurses until the thread's stack runs out.
int overflowTheStack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == s_neverReached) return 0;
  return overflowTheStack(depth + 1) + frame[0];
}

class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv(kFolderVariable, folder.path().c_str(), 0); }
  void TearDown() override {
    CrashReporter::stop();
    unsetenv(kFolderVariable);
  }
  TemporaryFolder folder;
};

TEST_F(CrashReporterTest, AProcessThatDiesOfAFatalSignalLeavesAReportTheNextLaunchLogs) {
  const struct {
    const char* name;
    int signal;
    void (*crash)();
  } cases[] = {{"SIGSEGV", SIGSEGV, writeToAProtectedPage}, {"SIGABRT", SIGABRT, abortNow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int signal = c.signal;
    // The child may be this test run again ("threadsafe" style): it finds
    // the parent's folder in the environment.
    EXPECT_EXIT(
        {
          CrashReporter::start(std::getenv(kFolderVariable), kApiKey);
          c.crash();
        },
        [signal](int status) {
          if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
          return kSanitizerHandlesFaults && signal != SIGABRT && WIFEXITED(status) && WEXITSTATUS(status) != 0;
        },
        "");
    const auto reports = CrashReporter::pendingReports(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = TemporaryFolder::read(reports[0]);
    EXPECT_NE(report.find("signal: " + std::to_string(signal) + " (" + c.name + ")"), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("version: ") + CrashReporter::buildVersion()), std::string::npos);
    const size_t backtrace = report.find("backtrace:\n");
    ASSERT_NE(backtrace, std::string::npos) << report;
    // The handler's own frame and at least one caller.
    size_t frames = 0;
    for (size_t at = backtrace + 11; (at = report.find('\n', at)) != std::string::npos; ++at) ++frames;
    EXPECT_GE(frames, 2u) << report;
    EXPECT_EQ(report.find(kApiKey), std::string::npos);

    // The next launch logs the report once, never the key.
    testing::internal::CaptureStdout();
    CrashReporter::start(folder.path(), kApiKey);
    CrashReporter::start(folder.path(), kApiKey);
    CrashReporter::stop();
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line = "crash report from an earlier run: " + reports[0];
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "logged once";
    EXPECT_EQ(log.find(kApiKey), std::string::npos);
    EXPECT_TRUE(CrashReporter::pendingReports(folder.path()).empty());
  }
}

TEST_F(CrashReporterTest, AStackOverflowOnAThreadTheEngineStartsLeavesAReport) {
  // The sanitizer gives every thread an alternate signal stack of its own;
  // the child runs without them, as a build without sanitizers does. It is
  // this test run again, so that it reads the changed options.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* options = std::getenv("ASAN_OPTIONS");
  const ScopedEnvironment noSanitizerStacks(
      "ASAN_OPTIONS", (std::string(options ? options : "") + ":use_sigaltstack=0").c_str());
  EXPECT_EXIT(
      {
        CrashReporter::start(std::getenv(kFolderVariable), kApiKey);
        // An engine thread, which makes its signal stack first.
        std::thread([] {
          const ThreadSignalStack signalStack;
          overflowTheStack(0);
        }).join();
      },
      [](int status) {
        if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGSEGV;
        return kSanitizerHandlesFaults && WIFEXITED(status) && WEXITSTATUS(status) != 0;
      },
      "");
  GTEST_FLAG_SET(death_test_style, style);
  const auto reports = CrashReporter::pendingReports(folder.path());
  ASSERT_EQ(reports.size(), 1u) << "no report from the thread's overflow";
  const std::string report = TemporaryFolder::read(reports[0]);
  EXPECT_NE(report.find("signal: " + std::to_string(SIGSEGV) + " (SIGSEGV)"), std::string::npos) << report;
  const size_t backtrace = report.find("backtrace:\n");
  ASSERT_NE(backtrace, std::string::npos) << report;
  EXPECT_NE(report.find('\n', backtrace + 11), std::string::npos) << "no frames: " << report;
}

TEST_F(CrashReporterTest, OnlyTheNewestReportsAreKeptSeenOrNot) {
  // 25 reports whose times gain a digit on the way (so that names sort
  // otherwise than times), every other one seen already; two of them in the
  // one second where the newest 20 begin, the later process's id longer but
  // sorting first as text (so that only the tie-break by process decides
  // which goes); and a file that is no report.
  std::vector<std::string> names;
  for (unsigned long long second = 999999990; second < 1000000014; ++second) {
    names.push_back("crash-" + std::to_string(second) + "-4242.txt" + (second % 2 ? ".seen" : ""));
  }
  names.push_back("crash-999999994-900.txt.seen");
  for (const std::string& name : names) folder.write(name, "crash report\n");
  folder.write("notes.txt", "kept");

  testing::internal::CaptureStdout();
  CrashReporter::start(folder.path(), "");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("removed the 5 oldest reports"), std::string::npos) << log;

  std::set<std::string> left;
  for (const std::string& name : names) {
    const std::string seen = name.size() > 5 && name.substr(name.size() - 5) == ".seen" ? name : name + ".seen";
    if (!TemporaryFolder::read(folder / seen).empty()) left.insert(seen);
  }
  EXPECT_EQ(left.size(), CrashReporter::kKeptReports);
  EXPECT_EQ(left.count("crash-999999994-900.txt.seen"), 0u) << "the earlier process of the second goes";
  EXPECT_EQ(left.count("crash-999999994-4242.txt.seen"), 1u) << "the later process of the second stays";
  EXPECT_EQ(left.count("crash-999999993-4242.txt.seen"), 0u);
  EXPECT_EQ(left.count("crash-1000000013-4242.txt.seen"), 1u);
  EXPECT_EQ(TemporaryFolder::read(folder / "notes.txt"), "kept");
  EXPECT_TRUE(CrashReporter::pendingReports(folder.path()).empty());
}

TEST_F(CrashReporterTest, StoppingPutsBackTheHandlersThatWereThere) {
  struct sigaction before {};
  sigaction(SIGSEGV, nullptr, &before);
  CrashReporter::start(folder.path(), "");
  struct sigaction during {};
  sigaction(SIGSEGV, nullptr, &during);
  EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
  CrashReporter::stop();
  struct sigaction after {};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

}  // namespace
}  // namespace gx::test
