// A window's screenshot at the end of a run of --frames, however the run
// ends: the last frame it drew, as headless writes it, or the cleared frame
// when it drew none; status 0, and an older file at the path replaced.
#include <gtest/gtest.h>

#include <png.h>
#include <signal.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "ClientScreenshot.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Under the sanitizers on a loaded machine a run may take a minute.
constexpr double kRunSeconds = 180;

// One colour over the whole screen, from the number of updates run: the
// frame of update n is (n % 256, n / 256, 200) and logs "drew n" (the
// first frame runs no update: its colour is (0, 0, 200)). Each channel is a whole
// level, so the colour survives the conversions exactly.
constexpr const char* kGame =
    "local scene = CCScene:create()\n"
    "local layer = CCLayerColor:create(ccc4(0, 0, 200, 255))\n"
    "scene:addChild(layer)\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n"
    "local drawn = 0\n"
    "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
    "  drawn = drawn + 1\n"
    "  layer:setColor(ccc3(drawn % 256, math.floor(drawn / 256), 200))\n"
    "  print('drew ' .. drawn) io.stdout:flush()\n"
    "end, 0, false)\n";

// A load that lasts until the file `released` exists.
std::string slowLoad(const std::string& released) {
  return "print('loading') io.stdout:flush()\n"
         "while true do\n"
         "  local file = io.open('" + released + "')\n"
         "  if file then file:close() break end\n"
         "end\n";
}

// The picture's RGB pixels, or none when it is not a window-sized picture.
std::vector<png_byte> pixelsOf(const std::string& path) { return screenshotPixels(path, kWidth, kHeight); }

// Pixels of another colour than that of the frame that logged "drew
// `drawn`": the cleared frame (opaque black) for 0.
int pixelsOtherThanFrame(const std::vector<png_byte>& pixels, int drawn) {
  const std::array<int, 3> colour =
      drawn == 0 ? std::array<int, 3>{0, 0, 0} : std::array<int, 3>{drawn % 256, drawn / 256, 200};
  int other = 0;
  for (size_t at = 0; at + 2 < pixels.size(); at += 3) {
    if (pixels[at] != colour[0] || pixels[at + 1] != colour[1] || pixels[at + 2] != colour[2]) ++other;
  }
  return other;
}

// The number in the log's last "drew n" line, or 0.
int lastFrameLogged(const std::string& log) {
  const size_t at = log.rfind("drew ");
  return at == std::string::npos ? 0 : std::stoi(log.substr(at + 5));
}

struct Ending {
  const char* name;
  std::vector<std::string> arguments;
  bool slowLoadStopped;  // SIGTERM during the load
  bool drawsFrames;      // false: the run ends before its first frame
  bool gameEndsAt5;      // the game ends its director in the update of frame 5
};

const Ending kEndings[] = {
    {"NoFrames", {"--frames", "0"}, false, false, false},
    {"QuitBeforeTheFirstFrame", {"--frames", "60", "--event", "0:quit"}, false, false, false},
    {"BackgroundBeforeTheFirstFrame", {"--frames", "60", "--event", "0:background"}, false, false, false},
    {"StopSignalDuringTheLoad", {"--frames", "60"}, true, false, false},
    {"QuitAfterFrame5", {"--frames", "60", "--event", "5:quit"}, false, true, false},
    {"BackgroundAfterFrame5", {"--frames", "60", "--event", "5:background"}, false, true, false},
    {"GameEndsItselfAtFrame5", {"--frames", "60"}, false, true, true},
};

// Scheduled after the game's own function, so it runs after it in a frame.
constexpr const char* kEndAt5 =
    "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
    "  if drawn == 5 then CCDirector:sharedDirector():endToLua() end\n"
    "end, 0, false)\n";

class ClientWindowScreenshotTest : public ::testing::TestWithParam<Ending> {};

TEST_P(ClientWindowScreenshotTest, IsTheLastFrameDrawnAsHeadlessWritesIt) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const Ending& ending = GetParam();
  std::vector<std::unique_ptr<ClientProcess>> clients;
  for (const bool window : {true, false}) {
    const std::string folder = scratch.makeFolder(window ? "window" : "headless");
    std::string script = kGame;
    if (ending.slowLoadStopped) script = slowLoad(folder + "/released") + script;
    if (ending.gameEndsAt5) script += kEndAt5;
    scratch.write(std::string(window ? "window" : "headless") + "/game/script/main.lua", script);
    scratch.write(std::string(window ? "window" : "headless") + "/last.png", "an older picture");
    ClientProcess::Options options;
    options.arguments = {GX_CLIENT_PATH, folder + "/game", "--screenshot", folder + "/last.png", "--documents",
                         folder + "/documents"};
    options.arguments.insert(options.arguments.end(), ending.arguments.begin(), ending.arguments.end());
    if (!window) options.arguments.push_back("--headless");
    options.logPath = folder + "/client.log";
    options.environment = server.environment();
    options.environment.emplace_back("GX_CACHES_DIR", folder + "/caches");
    clients.push_back(std::make_unique<ClientProcess>(options));
  }
  std::vector<int> drawn;
  for (size_t i = 0; i < clients.size(); ++i) {
    const char* run = i == 0 ? "window" : "headless";
    ClientProcess& client = *clients[i];
    if (ending.slowLoadStopped) {
      ASSERT_TRUE(client.waitForLog("loading\n", kRunSeconds));
      client.signal(SIGTERM);
      scratch.write(std::string(run) + "/released", "");
    }
    ASSERT_EQ(client.wait(kRunSeconds), 0) << client.log();
    drawn.push_back(lastFrameLogged(client.log()));
    EXPECT_EQ(drawn.back() > 0, ending.drawsFrames) << run << "\n" << client.log();
    const std::vector<png_byte> picture = pixelsOf(scratch / (std::string(run) + "/last.png"));
    ASSERT_FALSE(picture.empty()) << run << ": no window-sized screenshot\n" << client.log();
    EXPECT_EQ(pixelsOtherThanFrame(picture, drawn.back()), 0) << run << ": frame " << drawn.back();
  }
  EXPECT_EQ(drawn[0], drawn[1]) << "the window and headless drew up to different frames";
}

INSTANTIATE_TEST_SUITE_P(Endings, ClientWindowScreenshotTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return info.param.name; });

// A stop signal comes whenever it comes: the screenshot is still the last
// frame the window drew.
TEST(ClientWindowStopTest, AStopSignalLeavesTheLastFrameDrawn) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", kGame);
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--frames", "100000", "--screenshot", scratch / "last.png",
                       "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  options.environment = server.environment();
  options.environment.emplace_back("GX_CACHES_DIR", scratch / "caches");
  ClientProcess client(options);
  ASSERT_TRUE(client.waitForLog("drew 30\n", kRunSeconds));
  client.signal(SIGTERM);
  ASSERT_EQ(client.wait(kRunSeconds), 0) << client.log();
  const int drawn = lastFrameLogged(client.log());
  EXPECT_GE(drawn, 30);
  const std::vector<png_byte> picture = pixelsOf(scratch / "last.png");
  ASSERT_FALSE(picture.empty()) << client.log();
  EXPECT_EQ(pixelsOtherThanFrame(picture, drawn), 0) << "frame " << drawn;
}

}  // namespace
}  // namespace gx::test
