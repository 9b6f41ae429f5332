#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/linux/LaunchOptions.h"

namespace gx::test {
namespace {

bool parse(std::vector<const char*> args, LaunchOptions& options) {
  args.insert(args.begin(), "gxclient");
  return options.parse(static_cast<int>(args.size()), args.data());
}

TEST(LaunchOptionsTest, ReadsTheRunCommandsArguments) {
  LaunchOptions options;
  ASSERT_TRUE(parse({"samples/demo", "--headless", "--frames", "120", "--screenshot", "out.png", "--size", "640x480",
                     "--documents", "/tmp/docs", "--keyboard", "0,400,1024,368", "--photo", "cat.png", "--event", "30:tap:10,20", "--event", "40:background"},
                    options));
  EXPECT_EQ(options.gameDirectory, "samples/demo");
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.frames, 120);
  EXPECT_EQ(options.screenshot, "out.png");
  EXPECT_EQ(options.width, 640);
  EXPECT_EQ(options.height, 480);
  EXPECT_EQ(options.documentsDirectory, "/tmp/docs");
  EXPECT_EQ(options.photo, "cat.png");
  EXPECT_TRUE(options.hasKeyboardFrame);
  EXPECT_EQ(options.keyboardFrame[1], 400);
  EXPECT_EQ(options.keyboardFrame[3], 368);
  ASSERT_EQ(options.events.size(), 2u);
  EXPECT_EQ(options.events[0].frame, 30);
  EXPECT_EQ(options.events[0].name, "tap:10,20");
  EXPECT_EQ(options.events[1].name, "background");
}

TEST(LaunchOptionsTest, DefaultsWithoutArguments) {
  LaunchOptions options;
  ASSERT_TRUE(parse({}, options));
  EXPECT_TRUE(options.gameDirectory.empty());
  EXPECT_FALSE(options.headless);
  EXPECT_EQ(options.frames, -1);
  EXPECT_EQ(options.width, 1024);
  EXPECT_EQ(options.height, 768);
}

TEST(LaunchOptionsTest, RefusesBadArguments) {
  const std::vector<std::vector<const char*>> cases = {
      {"--frames"},          {"--frames", "ten"},     {"--frames", "-3"},  {"--size", "640"},
      {"--size", "0x480"},   {"--event", "tap:1,2"},  {"--event", "x:y"},  {"--bogus"},
      {"one", "two"},        {"--screenshot-every", "0"}, {"--keyboard", "1,2,3"},
  };
  for (const auto& args : cases) {
    LaunchOptions options;
    EXPECT_FALSE(parse(args, options)) << args[0];
  }
}

}  // namespace
}  // namespace gx::test
