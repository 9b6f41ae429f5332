// The alert-box tests run on a virtual X display of their own, with a clean
// start of the process before and after each test.
#include <gtest/gtest.h>

#include <cstdio>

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
  if (!gx::test::XDisplay::start(1024, 768)) {
    std::fprintf(stderr, "no virtual X display: the alert-box tests need Xvfb\n");
    return 1;
  }
  // Remembered with the display's variables set, so that a clean start keeps them.
  gx::test::rememberStartingProcess();
  testing::UnitTest::GetInstance()->listeners().Append(new CleanStartListener);
  const int result = RUN_ALL_TESTS();
  gx::test::XDisplay::stop();
  return result;
}
