// The alert-box tests run on a virtual X display of their own, with a clean
// start of the process before and after each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../webpages/XDisplay.h"
#include "support/CleanStart.h"

namespace {

class CleanStartListener : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { gx::test::cleanStart(); }
  void OnTestEnd(const testing::TestInfo&) override { gx::test::cleanStart(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // GX_TEST_SCREEN=WIDTHxHEIGHT: a screen of that size, for the tests that
  // run this program again on smaller screens.
  int width = 1024;
  int height = 768;
  if (const char* screen = std::getenv("GX_TEST_SCREEN")) std::sscanf(screen, "%dx%d", &width, &height);
  if (!gx::test::XDisplay::start(width, height)) {
    std::fprintf(stderr, "no virtual X display: the alert-box tests need Xvfb\n");
    return 1;
  }
  // Remembered with the display's variables set, so that a clean start keeps them.
  gx::test::rememberStartingProcess();
  testing::UnitTest::GetInstance()->listeners().Append(new CleanStartListener);
  int result = RUN_ALL_TESTS();
  const std::string launchers = gx::test::XDisplay::busLauncherRuns();
  if (!launchers.empty()) {
    std::fprintf(stderr, "a bus launcher was looked for, the display's session bus unused:\n%s", launchers.c_str());
    result = 1;
  }
  gx::test::XDisplay::stop();
  return result;
}
