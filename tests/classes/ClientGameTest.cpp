// Games played by the client binary, headless on the fixed step and driven
// by injected taps: the sample game (a tap on its home scene sends the ball
// there; each item of its tour menu opens a screen through a transition) and
// the README's first game. Each run's log and final screenshot are checked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/TemporaryFolder.h"

extern char** environ;

namespace gx::test {
namespace {

// The client's surface, 1:1 with the game's design size.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using Rgb = std::array<int, 3>;

struct Played {
  int status = -1;
  std::string log;
  std::vector<uint8_t> pixels;  // RGBA rows, top row first

  // The pixel at design point (x, y), origin bottom left.
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// A tap at design point (x, y) at `frame`, as the --event option takes it:
// window pixels, origin top left.
std::string tap(long frame, int x, int y) {
  return std::to_string(frame) + ":tap:" + std::to_string(x) + "," + std::to_string(kHeight - y);
}

// Plays the game in `game` for `frames` frames with `events`; the log holds
// both output streams.
Played play(const TemporaryFolder& folder, const std::string& game, long frames,
            const std::vector<std::string>& events) {
  const std::string logPath = folder / "client.log";
  const std::string shotPath = folder / "shot.png";
  std::vector<std::string> args = {GX_CLIENT_PATH, game, "--headless", "--frames", std::to_string(frames),
                                   "--screenshot", shotPath, "--documents", folder.makeFolder("documents")};
  for (const std::string& event : events) {
    args.push_back("--event");
    args.push_back(event);
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  Played run;
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.log = TemporaryFolder::read(logPath);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, shotPath.c_str())) {
    image.format = PNG_FORMAT_RGBA;
    if (image.width == kWidth && image.height == kHeight) {
      run.pixels.resize(PNG_IMAGE_SIZE(image));
      if (!png_image_finish_read(&image, nullptr, run.pixels.data(), 0, nullptr)) run.pixels.clear();
    }
    png_image_free(&image);
  }
  return run;
}

// The ball's orange: red well above green well above blue. Every pixel of
// its inner half is (250, 140, 40) times a light of 0.6 or more; the tiles
// are blue (blue 120 or more) and the stars yellow (green 220).
bool isBallOrange(const Rgb& c) { return c[0] >= 150 && c[1] >= 60 && c[1] <= 140 && c[2] <= 40; }

TEST(DemoGameTest, ATapSendsTheBallWhereThePlayerTapped) {
  TemporaryFolder folder;
  // The ball starts at (512, 256) and takes 0.4 s (24 frames) to arrive.
  const Played run = play(folder, GX_DEMO_DIR, 60, {tap(10, 300, 168)});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("demo: touch 1 at 300, 168"), std::string::npos) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  EXPECT_TRUE(isBallOrange(run.at(300, 168)));
  EXPECT_FALSE(isBallOrange(run.at(512, 256)));
}

struct Screen {
  const char* name;
  int item;                  // 0 for the top item of the menu
  const char* logText;       // a line the screen logs once it is built
  std::array<int, 2> tapAt;  // a second tap on the screen, or {0, 0}
  const char* tapLog;        // what that tap logs
  Rgb background;
  std::array<int, 2> probe;  // where the screen draws its part of the engine
  bool exact;                // the probe's colour is `colour`, else only not the background
  Rgb colour;
};

void PrintTo(const Screen& screen, std::ostream* out) { *out << screen.name; }

// The menu's items, top first: x 902, y 680 and down by 60.
constexpr int kItemX = 902;
int itemY(int item) { return 680 - 60 * item; }

class DemoTourScreenTest : public ::testing::TestWithParam<Screen> {};

TEST_P(DemoTourScreenTest, OpensFromTheMenuAndDrawsItsPart) {
  const Screen& screen = GetParam();
  TemporaryFolder folder;
  // The tap opens the screen; its transition ends half a second (30
  // frames) later; the screen's own tap comes after that.
  std::vector<std::string> events = {tap(10, kItemX, itemY(screen.item))};
  if (screen.tapLog) events.push_back(tap(60, screen.tapAt[0], screen.tapAt[1]));
  const Played run = play(folder, GX_DEMO_DIR, 90, events);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find(std::string("demo: screen ") + screen.name + " opened"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find(screen.logText), std::string::npos) << run.log;
  if (screen.tapLog) {
    EXPECT_NE(run.log.find(screen.tapLog), std::string::npos) << run.log;
  }
  EXPECT_EQ(run.log.find("demo: script error"), std::string::npos) << run.log;

  ASSERT_FALSE(run.pixels.empty()) << run.log;
  // A solid colour layer: the corner is the screen's colour exactly.
  EXPECT_EQ(run.at(2, kHeight - 3), screen.background);
  if (screen.exact) {
    EXPECT_EQ(run.at(screen.probe[0], screen.probe[1]), screen.colour);
  } else {
    bool drawn = false;
    for (int y = screen.probe[1] - 16; y < screen.probe[1] + 16; ++y) {
      for (int x = screen.probe[0] - 16; x < screen.probe[0] + 16; ++x) drawn |= run.at(x, y) != screen.background;
    }
    EXPECT_TRUE(drawn) << "nothing drawn round (" << screen.probe[0] << ", " << screen.probe[1] << ")";
  }
}

// Exact colours come from the pictures the build draws, sampled inside a
// flat area at a whole scale: the grass tile (70, 170, 70) at tile (3, 3)
// of the map placed at (128, 96); the robot's body (150, 160, 180) at its
// centre; the panel's fill (60, 70, 110) at the centre of the stretched
// panel.
INSTANTIATE_TEST_SUITE_P(
    Screens, DemoTourScreenTest,
    ::testing::Values(
        Screen{"labels", 0, "demo: labels: system", {0, 0}, nullptr, {40, 30, 70}, {512, 420}, false, {}},
        Screen{"menus", 1, "demo: screen menus", {512, 460}, "demo: menus: toggle state 1", {20, 60, 40}, {512, 360},
               false, {}},
        Screen{"particles", 2, "demo: particles: all three emitting", {0, 0}, nullptr, {10, 10, 30}, {800, 200}, false,
               {}},
        Screen{"tilemap", 3, "demo: tile map: 24x16 tiles, corner gid 1, centre gid 3", {0, 0}, nullptr, {0, 30, 60},
               {240, 496}, true, {70, 170, 70}},
        Screen{"armature", 4, "demo: armature: robot of 1 movements playing", {0, 0}, nullptr, {50, 40, 30},
               {512, 384}, true, {150, 160, 180}},
        Screen{"controls", 5, "edit box \"Player One\"", {0, 0}, nullptr, {30, 50, 70}, {220, 520}, true,
               {60, 70, 110}},
        Screen{"progress", 6, "demo: progress:", {0, 0}, nullptr, {60, 20, 20}, {260, 420}, false, {}},
        Screen{"grid", 7, "demo: grid: waves and tile waves running", {0, 0}, nullptr, {20, 40, 40}, {300, 220},
               false, {}},
        Screen{"sound", 8, "demo: sound: music playing", {512, 460}, "demo: sound: effect", {40, 40, 40}, {512, 300},
               false, {}}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

// The progress screen's motion streak follows a point circling (720, 380)
// at a radius of 160 points and 3 radians a second, and each recorded point
// fades over 0.8 s: the trail covers the 0.8 x 3 = 2.4 radians (137 degrees)
// of the circle behind the point. Across the trail's middle the spark
// picture's centre column is drawn; its alpha falls to 0 at both ends of the
// trail and the points' own alpha towards the tail, so only from a quarter to
// three quarters of the trail's length (69 degrees) is the green of the
// colour (255, 230, 120) sure to lift the background's 20 to 30 or more: a
// quarter along, a point's alpha 0.25 times the picture's 0.53 adds
// 230 x 0.53 x 0.13 less 20 x 0.13.
TEST(DemoTourTest, TheStreakTrailsThePointCirclingTheScreen) {
  TemporaryFolder folder;
  const Played run = play(folder, GX_DEMO_DIR, 130, {tap(10, kItemX, itemY(6))});
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  std::array<bool, 360> lit{};
  for (int degree = 0; degree < 360; ++degree) {
    const double angle = degree * 3.14159265358979 / 180;
    const Rgb c = run.at(static_cast<int>(std::lround(720 + 160 * std::cos(angle))),
                         static_cast<int>(std::lround(380 + 160 * std::sin(angle))));
    lit[degree] = c[1] >= 30;
  }
  int litDegrees = 0;
  int arcs = 0;
  for (int degree = 0; degree < 360; ++degree) {
    litDegrees += lit[degree];
    arcs += lit[degree] && !lit[(degree + 359) % 360];
  }
  EXPECT_GE(litDegrees, 69);
  EXPECT_LE(litDegrees, 137);
  EXPECT_EQ(arcs, 1) << "the lit degrees are one arc of the circle";
}

TEST(DemoTourTest, BackReturnsToTheBallScreen) {
  TemporaryFolder folder;
  // Sound opens at frame 10; "Back" (940, 40) at 60 slides the ball screen
  // back in by frame 92.
  const Played run = play(folder, GX_DEMO_DIR, 120, {tap(10, kItemX, itemY(8)), tap(60, 940, 40)});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("demo: screen sound opened"), std::string::npos) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  EXPECT_TRUE(isBallOrange(run.at(512, 256)));
}

// The first game of the README's guide, as written there (guide_game holds
// only its script/main.lua): its colour fills the screen and a tap shows
// where it landed.
TEST(GuideGameTest, TheFirstGamePlaysAsTheGuideSays) {
  TemporaryFolder folder;
  const Played run = play(folder, GX_GUIDE_GAME_DIR, 30, {tap(10, 200, 100)});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("tap at 200, 100"), std::string::npos) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  EXPECT_EQ(run.at(2, 2), (Rgb{20, 40, 90}));
  int lit = 0;  // the label's pixels near white round the centre
  for (int y = 364; y < 404; ++y) {
    for (int x = 432; x < 592; ++x) lit += run.at(x, y)[2] > 200;
  }
  EXPECT_GT(lit, 0);
}

}  // namespace
}  // namespace gx::test
