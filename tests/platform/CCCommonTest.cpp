#include <gtest/gtest.h>

#include <string>

#include "engine/platform/CCCommon.h"

namespace gx {
namespace {

TEST(CCLogTest, PrefixesAndTerminatesEachLine) {
  testing::internal::CaptureStdout();
  CCLog("value %d of %s", 7, "seven");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GX: value 7 of seven\n");
}

TEST(CCLogTest, CutsLongMessagesAt16383Characters) {
  const std::string longText(20000, 'x');
  testing::internal::CaptureStdout();
  CCLog("%s", longText.c_str());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "GX: " + std::string(16383, 'x') + "\n");
}

}  // namespace
}  // namespace gx
