// Games played by the client binary, headless on the fixed step and driven
// by injected taps: the sample game (a tap on its home scene sends the ball
// there; each item of its tour menu opens a screen through a transition) and
// the games of the README's guide. Each run's log and final screenshot are
// checked.
#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ClientProcess.h"
#include "support/GuideBlocks.h"
#include "support/SoundFixtures.h"
#include "support/TemporaryFolder.h"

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
  const std::string shotPath = folder / "shot.png";
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--headless", "--frames", std::to_string(frames),
                       "--screenshot", shotPath, "--documents", folder.makeFolder("documents")};
  for (const std::string& event : events) {
    options.arguments.push_back("--event");
    options.arguments.push_back(event);
  }
  options.logPath = folder / "client.log";
  options.environment = {{"GX_CACHES_DIR", folder / "caches"}};
  // A game of a few seconds' frames; a loaded machine may take many times that.
  const FinishedRun finished = runToEnd(options, 180);
  Played run;
  run.status = finished.status;
  run.log = finished.log;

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

// The grid screen's two fields of 4 x 4 cells (tiles and stars, 32 points
// apart round LEFT and RIGHT of samples/demo/script/tour/grid.lua) are
// drawn by their effects back turned and scaled: cell centre q shows at
// rotate45(1.8149 q - (0, 796.5)). The effects move the picture only in
// depth, by up to their amplitude of 10 points; under the 3D projection (eye
// at z 768 / 1.1566 = 664 over the screen's centre) a point r pixels from
// the centre at depth z shows r z / (664 - z) pixels off, 10 r / 654 at
// most. So round each cell's centre, within that and a pixel for rounding,
// some pixel is the cell's picture (tile blue or star yellow), never the
// background; the gaps that open between the tile field's tiles are
// narrower than that (tiles 64 points apart differ in depth by 6.3 at most:
// 390 x 6.3 / 664 = 3.7 pixels at the field's farthest).
struct GridCell {
  double x, y;  // on the screen
  int reach;    // pixels round it that the cell's picture may move
};

std::vector<GridCell> gridCells() {
  const double fields[2][2] = {{202.6, 407.7}, {367.8, 242.5}};
  const double root2 = std::sqrt(2.0);
  std::vector<GridCell> cells;
  for (const auto& field : fields) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double x = 1.8149 * (field[0] + (i - 1.5) * 32);
        const double y = 1.8149 * (field[1] + (j - 1.5) * 32) - 796.5;
        const GridCell cell{(x - y) / root2, (x + y) / root2, 0};
        const double r = std::hypot(cell.x - kWidth / 2, cell.y - kHeight / 2);
        cells.push_back({cell.x, cell.y, static_cast<int>(std::ceil(10 * r / 654)) + 1});
      }
    }
  }
  return cells;
}

constexpr Rgb kGridBackground{20, 40, 40};

// Frames 50 and 80 (a 50th and an 80th frame after the tap at 10, the
// transition over at 41) are half a wave apart: every point's depth has
// turned round. At both, a screen whose effects were cut by the depth test
// lost most of a field.
TEST(DemoTourTest, TheGridScreenShowsEachEffectWholeAndMoving) {
  std::vector<Played> runs;
  for (const long frames : {50L, 80L}) {
    TemporaryFolder folder;
    runs.push_back(play(folder, GX_DEMO_DIR, frames, {tap(10, kItemX, itemY(7))}));
    ASSERT_EQ(runs.back().status, 0) << runs.back().log;
    ASSERT_FALSE(runs.back().pixels.empty()) << runs.back().log;
  }
  const std::vector<GridCell> cells = gridCells();
  for (size_t run = 0; run < runs.size(); ++run) {
    for (size_t c = 0; c < cells.size(); ++c) {
      const GridCell& cell = cells[c];
      bool shown = false;
      for (int dy = -cell.reach; dy <= cell.reach && !shown; ++dy) {
        for (int dx = -cell.reach; dx <= cell.reach && !shown; ++dx) {
          if (dx * dx + dy * dy > cell.reach * cell.reach) continue;
          const int x = static_cast<int>(std::lround(cell.x)) + dx;
          const int y = static_cast<int>(std::lround(cell.y)) + dy;
          shown = runs[run].at(x, y) != kGridBackground;
        }
      }
      EXPECT_TRUE(shown) << "frame " << (run == 0 ? 50 : 80) << ": field " << c / 16 << ", cell " << c % 16
                         << " at (" << cell.x << ", " << cell.y << ") is not drawn";
    }
  }
  // The client draws a frame the same way bit for bit: a picture at rest
  // would be the same at both frames. A cell edge moved by a pixel changes
  // tens of pixels; each field's changes many more.
  for (int field = 0; field < 2; ++field) {
    int changed = 0;
    const int centreX = field == 0 ? 300 : 724;
    for (int y = 220 - 170; y <= 220 + 170; ++y) {
      for (int x = centreX - 170; x <= centreX + 170; ++x) changed += runs[0].at(x, y) != runs[1].at(x, y);
    }
    EXPECT_GE(changed, 1000) << "field " << field << " does not move";
  }
}

// The README's guide, read from the checkout: the code blocks of its
// chapters are the games below, word for word.

// The indented code blocks of the README section headed `heading`.
std::vector<std::string> guideBlocks(const std::string& heading) { return gx::test::guideBlocks(GX_README_PATH, heading); }

// The first game: the block of "The game folder" that runs its scene.
std::string firstGame() {
  for (const std::string& block : guideBlocks("### The game folder")) {
    if (block.find("runWithScene") != std::string::npos) return block;
  }
  return {};
}

// A game folder whose script/main.lua is the first game followed by the
// given chapters' blocks.
std::string guideGame(const TemporaryFolder& folder, const std::vector<std::string>& chapters) {
  std::string main = firstGame();
  for (const std::string& chapter : chapters) {
    const std::vector<std::string> blocks = guideBlocks(chapter);
    EXPECT_FALSE(blocks.empty()) << "no code under " << chapter;
    for (const std::string& block : blocks) main += block;
  }
  folder.write("game/script/main.lua", main);
  return folder / "game";
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr Rgb kFirstGameBlue{20, 40, 90};
constexpr Rgb kBlack{0, 0, 0};

// Its colour fills the screen and a tap shows where it landed.
TEST(GuideGameTest, TheFirstGamePlaysAsTheGuideSays) {
  TemporaryFolder folder;
  const Played run = play(folder, guideGame(folder, {}), 30, {tap(10, 200, 100)});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("tap at 200, 100"), std::string::npos) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  EXPECT_EQ(run.at(2, 2), kFirstGameBlue);
  int lit = 0;  // the label's pixels near white round the centre
  for (int y = 364; y < 404; ++y) {
    for (int x = 432; x < 592; ++x) lit += run.at(x, y)[2] > 200;
  }
  EXPECT_GT(lit, 0);
}

// The entry ticks every half second until its third call unschedules it
// (a fourth would come at 2 s); the clock's update stops itself at 2 s
// (or it would log again on every later frame).
TEST(GuideGameTest, SchedulingCallsUntilUnscheduled) {
  TemporaryFolder folder;
  const Played run = play(folder, guideGame(folder, {"### Scheduling"}), 150, {});
  ASSERT_EQ(run.status, 0) << run.log;
  for (const char* tick : {"tick 1 after 0.5 s", "tick 2 after 0.5 s", "tick 3 after 0.5 s"}) {
    EXPECT_EQ(count(run.log, tick), 1u) << tick << "\n" << run.log;
  }
  EXPECT_EQ(run.log.find("tick 4"), std::string::npos) << run.log;
  EXPECT_EQ(count(run.log, "clock stopped at 2.0 s"), 1u) << run.log;
  EXPECT_EQ(run.log.find("script error"), std::string::npos) << run.log;
}

// The box moves from x 100 to 800 in 1 s, eased out with rate 2: its part
// of the way is the square root of its part of the time. At frame 30 the
// move has run 27 to 30 frames, so x is 570 to 595 and its 40 points cover
// x 600 (a linear move would be at 450 or less, ending at 490). The
// call-func reports the place half a second after the move.
TEST(GuideGameTest, ASequenceEasesTheBoxThereAndCallsBack) {
  TemporaryFolder folder;
  const std::string game = guideGame(folder, {"### Actions and sequences"});
  const Rgb yellow{250, 200, 0};

  const Played halfway = play(folder, game, 30, {});
  ASSERT_EQ(halfway.status, 0) << halfway.log;
  EXPECT_EQ(halfway.log.find("box at"), std::string::npos) << halfway.log;
  ASSERT_FALSE(halfway.pixels.empty()) << halfway.log;
  EXPECT_EQ(halfway.at(600, 120), yellow);

  const Played done = play(folder, game, 120, {});
  ASSERT_EQ(done.status, 0) << done.log;
  EXPECT_EQ(count(done.log, "box at 800, 100"), 1u) << done.log;
  ASSERT_FALSE(done.pixels.empty()) << done.log;
  EXPECT_EQ(done.at(820, 120), yellow);
  EXPECT_EQ(done.at(120, 120), kFirstGameBlue);
}

// A tap on the item calls its handler with its tag and reaches no layer; a
// tap beside it goes on to the first game's layer.
TEST(GuideGameTest, AMenuItemAtItsScenePositionTakesTheTap) {
  TemporaryFolder folder;
  const Played run = play(folder, guideGame(folder, {"### Menus"}), 40, {tap(10, 900, 100), tap(20, 200, 100)});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(count(run.log, "item 7 tapped"), 1u) << run.log;
  EXPECT_EQ(count(run.log, "tap at "), 1u) << run.log;
  EXPECT_NE(run.log.find("tap at 200, 100"), std::string::npos) << run.log;
}

// The item's tap at frame 10 starts a 1 s flip: by frame 30 the old scene
// has turned by about 50 degrees and, under the client's 2D projection,
// narrowed to about 650 points round its centre line; by frame 100 the new
// scene fills the screen.
TEST(GuideGameTest, ATransitionFlipsToTheNewScene) {
  TemporaryFolder folder;
  const std::string game = guideGame(folder, {"### Menus", "### Scene transitions"});
  const Rgb red{90, 20, 40};

  const Played turning = play(folder, game, 30, {tap(10, 900, 100)});
  ASSERT_EQ(turning.status, 0) << turning.log;
  ASSERT_FALSE(turning.pixels.empty()) << turning.log;
  EXPECT_EQ(turning.at(60, 384), kBlack);
  EXPECT_EQ(turning.at(964, 384), kBlack);
  EXPECT_EQ(turning.at(512, 200), kFirstGameBlue);

  const Played done = play(folder, game, 100, {tap(10, 900, 100)});
  ASSERT_EQ(done.status, 0) << done.log;
  ASSERT_FALSE(done.pixels.empty()) << done.log;
  for (const auto& [x, y] : {std::pair{2, 2}, {512, 384}, {1021, 765}, {900, 100}}) {
    EXPECT_EQ(done.at(x, y), red) << x << ", " << y;
  }
  EXPECT_EQ(done.log.find("script error"), std::string::npos) << done.log;
}

// The label's box is 400 points wide about x 512: left-aligned, "Left"
// stays in its first 90 points.
TEST(GuideGameTest, ConstantsAreGlobals) {
  TemporaryFolder folder;
  const Played run = play(folder, guideGame(folder, {"### Constants"}), 10, {});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("radial 0, bar 1"), std::string::npos) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  int left = 0;
  int right = 0;
  for (int y = 24; y < 56; ++y) {
    for (int x = 312; x < 712; ++x) {
      const Rgb c = run.at(x, y);
      if (c[0] > 200 && c[1] > 200 && c[2] > 200) ++(x < 402 ? left : right);
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_EQ(right, 0);
}

// The sounds play (an effect that loads has an id other than the failure's,
// 0xFEEDBAB), the alert's log line has the title in brackets before the
// message, and the page, headless, is logged without being shown: once,
// though a scene pushed over the guide's and popped gives it "enter" again.
TEST(GuideGameTest, SoundsAnAlertAndAPageAsTheGuideSays) {
  TemporaryFolder folder;
  const std::string game = guideGame(folder, {"### Sounds, alert boxes and in-game pages"});
  folder.write("game/script/main.lua", TemporaryFolder::read(game + "/script/main.lua") + R"(
local director = CCDirector:sharedDirector()
local scheduler = director:getScheduler()
local steps = 0
local entry
entry = scheduler:scheduleScriptFunc(function()
  steps = steps + 1
  if steps == 1 then
    director:pushScene(CCScene:create())
  else
    director:popScene()
    scheduler:unscheduleScriptEntry(entry)
    print("popped")
  end
end, 0.05, false)
)");
  folder.makeFolder("game/res");
  ASSERT_TRUE(writeTone(folder / "game/res/music.wav", "wav", 1.0, 440.0));
  ASSERT_TRUE(writeTone(folder / "game/res/click.wav", "wav", 0.1, 880.0));
  const Played run = play(folder, game, 15, {});
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(count(run.log, "click is effect "), 1u) << run.log;
  EXPECT_EQ(run.log.find("click is effect " + std::to_string(0xFEEDBAB)), std::string::npos) << run.log;
  EXPECT_EQ(count(run.log, "GX: [Connection] The server did not answer. Try again later.\n"), 1u) << run.log;
  EXPECT_EQ(count(run.log, "GX: web page \"News\" not shown (no display): https://example.com/news\n"), 1u)
      << run.log;
  EXPECT_EQ(count(run.log, "popped\n"), 1u) << run.log;
  EXPECT_EQ(run.log.find("script error"), std::string::npos) << run.log;
}

// What the guide's table says of the flips under a 3D projection: the
// screen corner toward which the old scene (a quarter into a 1 s flip) or
// the new one (three quarters in) turns its near side is covered, the
// opposite corner is black.
struct Flip {
  const char* transition;
  int orientation;
  bool newScene;
  std::array<int, 2> covered;
  std::array<int, 2> black;
};

void PrintTo(const Flip& flip, std::ostream* out) {
  *out << flip.transition << " " << flip.orientation << (flip.newScene ? " new" : " old");
}

class GuideFlipTest : public ::testing::TestWithParam<Flip> {};

constexpr std::array<int, 2> kBottomLeft{10, 10};
constexpr std::array<int, 2> kBottomRight{1013, 10};
constexpr std::array<int, 2> kTopLeft{10, 757};
constexpr std::array<int, 2> kTopRight{1013, 757};

TEST_P(GuideFlipTest, TheNearSideIsTheOneTheGuideNames) {
  const Flip& flip = GetParam();
  TemporaryFolder folder;
  // The flip starts on the frame after the entry's first call (frame 2):
  // a quarter of it is frame 18, three quarters frame 48.
  folder.write("game/script/main.lua",
               std::string("CCDirector:sharedDirector():setProjection(kCCDirectorProjection3D)\n"
                           "local first = CCScene:create()\n"
                           "first:addChild(CCLayerColor:create(ccc4(20, 40, 90, 255)))\n"
                           "CCDirector:sharedDirector():runWithScene(first)\n"
                           "local scheduler = CCDirector:sharedDirector():getScheduler()\n"
                           "local entry\n"
                           "entry = scheduler:scheduleScriptFunc(function()\n"
                           "  scheduler:unscheduleScriptEntry(entry)\n"
                           "  local second = CCScene:create()\n"
                           "  second:addChild(CCLayerColor:create(ccc4(90, 20, 40, 255)))\n"
                           "  CCDirector:sharedDirector():replaceScene(") +
                   flip.transition + ":create(1, second, " + std::to_string(flip.orientation) +
                   "))\n"
                   "end, 0, false)\n");
  const Played run = play(folder, folder / "game", flip.newScene ? 48 : 18, {});
  ASSERT_EQ(run.status, 0) << run.log;
  ASSERT_FALSE(run.pixels.empty()) << run.log;
  const Rgb colour = flip.newScene ? Rgb{90, 20, 40} : kFirstGameBlue;
  EXPECT_EQ(run.at(flip.covered[0], flip.covered[1]), colour);
  EXPECT_EQ(run.at(flip.black[0], flip.black[1]), kBlack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuideFlipTest,
    ::testing::Values(Flip{"CCTransitionFlipX", 0, false, kBottomLeft, kBottomRight},
                      Flip{"CCTransitionFlipX", 0, true, kBottomRight, kBottomLeft},
                      Flip{"CCTransitionFlipX", 1, false, kBottomRight, kBottomLeft},
                      Flip{"CCTransitionFlipX", 1, true, kBottomLeft, kBottomRight},
                      Flip{"CCTransitionFlipY", 0, false, kTopLeft, kBottomLeft},
                      Flip{"CCTransitionFlipY", 0, true, kBottomLeft, kTopLeft},
                      Flip{"CCTransitionFlipY", 1, false, kBottomLeft, kTopLeft},
                      Flip{"CCTransitionFlipY", 1, true, kTopLeft, kBottomLeft},
                      Flip{"CCTransitionFlipAngular", 0, false, kBottomLeft, kTopRight},
                      Flip{"CCTransitionFlipAngular", 0, true, kBottomRight, kTopLeft},
                      Flip{"CCTransitionFlipAngular", 1, false, kTopRight, kBottomLeft},
                      Flip{"CCTransitionFlipAngular", 1, true, kTopLeft, kBottomRight}));

// The texts of the guide's "Lines every log carries" that name log lines,
// "..." standing for what varies.
std::vector<std::string> listedServiceLines() {
  std::istringstream readme(TemporaryFolder::read(GX_README_PATH));
  std::vector<std::string> listed;
  std::string line;
  bool inSection = false;
  while (std::getline(readme, line)) {
    if (line.rfind("#", 0) == 0) {
      if (inSection) break;
      inSection = line == "### Lines every log carries";
      continue;
    }
    if (!inSection) continue;
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open + 1)) {
      const size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string text = line.substr(open + 1, close - open - 1);
      if (text.rfind("GX: ", 0) == 0 || text.rfind("gx: ", 0) == 0) listed.push_back(text);
      open = close;
    }
  }
  return listed;
}

// Whether `line` is `pattern` with each "..." standing for any text.
bool matches(const std::string& line, const std::string& pattern) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t at = pattern.find("...", from);
    parts.push_back(pattern.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 3;
  }
  if (line.compare(0, parts.front().size(), parts.front()) != 0) return false;
  size_t from = parts.front().size();
  for (size_t i = 1; i + 1 < parts.size(); ++i) {
    from = line.find(parts[i], from);
    if (from == std::string::npos) return false;
    from += parts[i].size();
  }
  const std::string& last = parts.back();
  return parts.size() == 1 ? line.size() == last.size()
                           : line.size() >= from + last.size() && line.compare(line.size() - last.size(), last.size(), last) == 0;
}

// The first game with sound: an event project's looping music and a short
// event, and the simple audio engine's music and an effect, all from one
// tone written here.
std::string soundGame(const TemporaryFolder& folder) {
  const std::string game = guideGame(folder, {});
  folder.makeFolder("game/res");
  EXPECT_TRUE(writeTone(folder / "game/res/tone.wav", "wav", 1.0, 440.0));
  folder.write("game/res/sounds.fev", "theme = tone.wav loop\nclick = tone.wav\n");
  folder.write("game/script/main.lua", TemporaryFolder::read(folder / "game/script/main.lua") +
                                           "CSound:sharedSound():playMusic(1, \"theme\", \"sounds\", 100, 1, 1)\n"
                                           "CSound:sharedSound():playSound(1, \"click\", \"sounds\")\n"
                                           "SimpleAudioEngine:sharedEngine():playBackgroundMusic(\"tone.wav\", true)\n"
                                           "SimpleAudioEngine:sharedEngine():playEffect(\"tone.wav\")\n");
  return game;
}

const std::vector<std::string> kBackgroundCycle = {"5:background", "10:foreground"};

// Every engine line a run of the first game logs, playing sound and going to
// the background and back, is one the guide lists.
TEST(GuideGameTest, EveryServiceLineIsListed) {
  const std::vector<std::string> listed = listedServiceLines();
  ASSERT_FALSE(listed.empty());
  TemporaryFolder folder;
  const Played run = play(folder, soundGame(folder), 15, kBackgroundCycle);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("GX: audio output: "), std::string::npos) << "no sound device taken: " << run.log;
  std::istringstream log(run.log);
  std::string line;
  int seen = 0;
  while (std::getline(log, line)) {
    if (line.rfind("GX: ", 0) != 0 && line.rfind("gx: ", 0) != 0) continue;
    ++seen;
    bool found = false;
    for (const std::string& pattern : listed) found |= matches(line, pattern);
    EXPECT_TRUE(found) << "not in the guide: " << line;
  }
  EXPECT_GT(seen, 0) << run.log;
}

// Whatever the game did with sound, the sound device is closed before the
// client ends: the sound library names a device left open on exit.
struct AudioRun {
  const char* name;
  bool sound;
  std::vector<std::string> events;
};

void PrintTo(const AudioRun& run, std::ostream* out) { *out << run.name; }

class AudioDeviceTest : public ::testing::TestWithParam<AudioRun> {};

TEST_P(AudioDeviceTest, NoDeviceIsLeftOpen) {
  TemporaryFolder folder;
  const std::string game = GetParam().sound ? soundGame(folder) : guideGame(folder, {});
  const Played run = play(folder, game, 15, GetParam().events);
  ASSERT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("GX: audio output: "), std::string::npos) << "no sound device taken: " << run.log;
  EXPECT_EQ(run.log.find("device not closed"), std::string::npos) << run.log;
}

INSTANTIATE_TEST_SUITE_P(Table, AudioDeviceTest,
                         ::testing::Values(AudioRun{"QuietThroughABackgroundCycle", false, kBackgroundCycle},
                                           AudioRun{"PlayingThroughABackgroundCycle", true, kBackgroundCycle},
                                           AudioRun{"Playing", true, {}}),
                         [](const ::testing::TestParamInfo<AudioRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gx::test
