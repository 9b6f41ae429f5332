// The main of every test program: GoogleTest with a clean start of the
// process before and after each test (see CleanStart.h).
#include <gtest/gtest.h>

#include "support/CleanStart.h"

namespace {

class CleanStartListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { gx::test::cleanStart(); }
  void OnTestEnd(const ::testing::TestInfo&) override { gx::test::cleanStart(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gx::test::rememberStartingProcess();
  ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStartListener);
  return RUN_ALL_TESTS();
}
