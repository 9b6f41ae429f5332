// Games of kept actions (tests/extensions/lua/games) played by the client
// binary, headless on its fixed step of 1/60 s, frame by frame as a game
// sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A replay of a move by 120 over 2 s (a point a frame, from x 0), then a
// call-back, in a speed action: after frame 30 it plays backwards, after
// frame 50 forward at twice the pace. The first frame starts the move, so
// frame f shows f - 1 frames of time: x 29 at frame 30, back to 9 at frame
// 50, then 2 a frame up to 120, reached at frame 106 (9 + 2 * 56 = 121);
// the call-back comes in that frame, after the game counted 105.
TEST(KeptGamesClientTest, AReplayScrubbedBackPlaysBackwardsThenForwardAgain) {
  TemporaryFolder folder;
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, GX_KEPT_GAMES_DIR, "--headless", "--frames", "601",
                       "--documents", folder.makeFolder("documents")};
  options.logPath = folder / "client.log";
  options.environment = {{"GX_CACHES_DIR", folder / "caches"}, {"KEPT_GAMES", "scrub"}};
  // 601 frames of one sprite; a loaded machine may take many times that.
  const FinishedRun run = runToEnd(options, 180);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(run.log.find("GX: CCSpeed"), std::string::npos) << run.log;

  int frames = 0;
  std::istringstream lines(run.log);
  for (std::string line; std::getline(lines, line);) {
    int f = 0;
    double x = 0;
    if (std::sscanf(line.c_str(), "kept scrub frame %d x %lf", &f, &x) != 2) continue;
    ++frames;
    const int shown = f <= 30 ? f - 1 : f <= 50 ? 29 - (f - 30) : std::min(9 + 2 * (f - 50), 120);
    // The move's time is a float sum of at most 105 frame times (each
    // rounding within 6e-8 s below 2 s: 6.3e-6 s, 3.8e-4 points at 60 a
    // second); the position, its products and the printed 4 decimals add
    // less than 1e-4.
    EXPECT_NEAR(x, shown, 5e-4) << "frame " << f;
  }
  EXPECT_EQ(frames, 600) << run.log;
  EXPECT_NE(run.log.find("kept scrub call-back after frame 105\n"), std::string::npos) << run.log;
}

}  // namespace
}  // namespace gx::test
