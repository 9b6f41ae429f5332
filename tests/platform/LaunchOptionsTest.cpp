/*
 * Runs the command-line reader on hand-made argument lists and checks the fields it fills, the
 * exact error text for what it refuses, and how events are held to the surface size and the frame
 * count. The tables of cases go through parse(), with a fresh LaunchOptions for each case so that
 * no error or flag is left from the one before. The reader of event names is also called directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/linux/LaunchOptions.h"

namespace gx::test {
namespace {

// Puts a program name in front, as argv has one, so the cases list only real arguments. The vector
// is taken by value: the insert leaves the caller's list alone, and args[0] in the failure
// messages is still the case's first argument.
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
  // The order is X, Y, WIDTH, HEIGHT. The frame is not held to the surface: 400 + 368 = 768 is
  // accepted here with a height of 480.
  EXPECT_EQ(options.keyboardFrame[1], 400);
  EXPECT_EQ(options.keyboardFrame[3], 368);
  ASSERT_EQ(options.events.size(), 2u);
  // Only the first colon parts frame from name: "30:tap:10,20" gives 30 and "tap:10,20".
  EXPECT_EQ(options.events[0].frame, 30);
  EXPECT_EQ(options.events[0].name, "tap:10,20");
  EXPECT_EQ(options.events[1].name, "background");
}

TEST(LaunchOptionsTest, DefaultsWithoutArguments) {
  LaunchOptions options;
  ASSERT_TRUE(parse({}, options));
  EXPECT_TRUE(options.gameDirectory.empty());
  EXPECT_FALSE(options.headless);
  // -1 stands for no --frames at all. It differs from 0, a count that leaves no frame for an event
  // to fall on.
  EXPECT_EQ(options.frames, -1);
  EXPECT_EQ(options.width, 1024);
  EXPECT_EQ(options.height, 768);
}

TEST(LaunchOptionsTest, RefusesBadArgumentsNamingTheArgumentAtFault) {
  // An option without its value gets the same error as an unknown one. In the case of "one" and
  // "two" the first is taken as the game folder, and there is no place for a second.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--frames"}, "unknown or incomplete argument \"--frames\""},
      {{"--frames", "ten"}, "--frames needs a count, not \"ten\""},
      {{"--frames", "-3"}, "--frames needs a count, not \"-3\""},
      {{"--size", "640"}, "--size needs WIDTHxHEIGHT, not \"640\""},
      {{"--size", "10x"}, "--size needs WIDTHxHEIGHT, not \"10x\""},
      {{"--size", "0x480"}, "--size needs WIDTHxHEIGHT, not \"0x480\""},
      {{"--event", "tap:1,2"}, "--event needs FRAME:NAME, not \"tap:1,2\""},
      {{"--event", "3:x"},
       "--event \"3:x\": unknown event \"x\" (tap:X,Y, text:TEXT, resign, active, background, foreground or quit)"},
      {{"--bogus"}, "unknown or incomplete argument \"--bogus\""},
      {{"one", "two"}, "unknown or incomplete argument \"two\""},
      {{"--screenshot-every", "0"}, "--screenshot-every needs a positive number of seconds, not \"0\""},
      {{"--keyboard", "1,2,3"}, "--keyboard needs X,Y,WIDTH,HEIGHT, not \"1,2,3\""},
      {{"--sample-every", "0"}, "--sample-every needs a positive count, not \"0\""},
  };
  for (const auto& c : cases) {
    LaunchOptions options;
    EXPECT_FALSE(parse(c.args, options)) << c.args[0];
    EXPECT_EQ(options.error, c.error) << c.args[0];
  }
  LaunchOptions accepted;
  EXPECT_TRUE(parse({"--frames", "10"}, accepted));
  EXPECT_EQ(accepted.error, "");
}

TEST(LaunchOptionsTest, HelpEndsTheReadingUnlessAWrongArgumentCameFirst) {
  // Reading stops at --help, so the wrong arguments after it are not looked at and the line is
  // accepted. After --frames it stands where the count belongs, and is not a request for help.
  const struct {
    std::vector<const char*> args;
    bool accepted;
    bool help;
  } cases[] = {
      {{"--help"}, true, true},
      {{"--headless", "--help", "--bogus", "--event", "0:nothing"}, true, true},
      {{"--bogus", "--help"}, false, false},
      {{"--frames", "--help"}, false, false},
      {{"--headless"}, true, false},
  };
  for (const auto& c : cases) {
    LaunchOptions options;
    EXPECT_EQ(parse(c.args, options), c.accepted) << c.args[0];
    EXPECT_EQ(options.help, c.help) << c.args[0];
  }
}

TEST(LaunchOptionsTest, ChecksEventsAgainstTheSurfaceAndTheFramesWhereverTheyStand) {
  // The size or the frame count may follow the event, so events can be judged only once all
  // arguments are read. At 640x480 the last pixel is 639,479. Ten frames are numbered 0 to 9: a
  // text may fall on 9, but a tap no later than 8, as it needs one more frame after its own.
  const struct {
    std::vector<const char*> args;
    bool accepted;
  } cases[] = {
      {{"--event", "0:tap:639,479", "--size", "640x480"}, true},
      {{"--event", "0:tap:640,479", "--size", "640x480"}, false},
      {{"--size", "640x480", "--event", "0:tap:639,480"}, false},
      {{"--event", "8:tap:1,1", "--frames", "10"}, true},
      {{"--event", "9:tap:1,1", "--frames", "10"}, false},
      {{"--event", "9:text:hi", "--frames", "10"}, true},
      {{"--frames", "10", "--event", "10:text:hi"}, false},
      {{"--event", "100000:quit"}, true},  // no --frames: any frame
      {{"--frames", "0", "--event", "0:quit"}, false},
  };
  for (const auto& c : cases) {
    LaunchOptions options;
    EXPECT_EQ(parse(c.args, options), c.accepted) << c.args[0] << " " << c.args[1] << " " << c.args[2];
  }
}

TEST(LaunchOptionsTest, ReadsEventNamesIntoWhatTheyAskFor) {
  using Kind = LaunchOptions::EventAction::Kind;
  LaunchOptions::EventAction action;
  // The result is the error text, empty when the name was understood; 64 and 48 are the surface's
  // width and height, which the tap has to lie within.
  EXPECT_EQ(LaunchOptions::readEventName("tap:10,20", 64, 48, action), "");
  EXPECT_EQ(action.kind, Kind::Tap);
  EXPECT_EQ(action.x, 10);
  EXPECT_EQ(action.y, 20);
  // The text is everything after the first colon, so it may hold colons itself.
  EXPECT_EQ(LaunchOptions::readEventName("text:a:b", 64, 48, action), "");
  EXPECT_EQ(action.kind, Kind::Text);
  EXPECT_EQ(action.text, "a:b");
  EXPECT_EQ(LaunchOptions::readEventName("background", 64, 48, action), "");
  EXPECT_EQ(action.kind, Kind::Background);
  EXPECT_EQ(LaunchOptions::readEventName("tap:10,20,30", 64, 48, action),
            "tap needs X,Y in whole window pixels (tap:100,200)");
  EXPECT_EQ(LaunchOptions::readEventName("", 64, 48, action),
            "unknown event \"\" (tap:X,Y, text:TEXT, resign, active, background, foreground or quit)");
}

}  // namespace
}  // namespace gx::test
