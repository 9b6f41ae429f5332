// A window whose run writes a screenshot runs exactly the updates headless
// runs, however its drawing stops: at a pace slower than the display's, at
// a stop signal, when a real click or the accelerometer's handler ends the
// director. Its picture is then the headless one.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClientProcess.h"
#include "ClientScreenshot.h"
#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Under the sanitizers on a loaded machine a run may take a minute.
constexpr double kRunSeconds = 180;

// One colour over the whole screen, from the updates run: after update n
// the frame is (n % 256, n / 256, 200) and the log says "drew n". The
// global `drawn` is the game's state; a global function `afterUpdate`, when
// a test defines one, runs at the end of each update.
constexpr const char* kCountingGame =
    "local director = CCDirector:sharedDirector()\n"
    "local scene = CCScene:create()\n"
    "local layer = CCLayerColor:create(ccc4(0, 0, 200, 255))\n"
    "scene:addChild(layer)\n"
    "director:runWithScene(scene)\n"
    "drawn = 0\n"
    "director:getScheduler():scheduleScriptFunc(function()\n"
    "  drawn = drawn + 1\n"
    "  layer:setColor(ccc3(drawn % 256, math.floor(drawn / 256), 200))\n"
    "  print('drew ' .. drawn) io.stdout:flush()\n"
    "  if afterUpdate then afterUpdate() end\n"
    "end, 0, false)\n"
    "function applicationDidEnterBackground() print('background after ' .. drawn) io.stdout:flush() end\n";

// The number in the log's last line that starts with `prefix`, or -1.
int lastNumberAfter(const std::string& log, const std::string& prefix) {
  const size_t at = log.rfind("\n" + prefix);
  return at == std::string::npos ? -1 : std::stoi(log.substr(at + 1 + prefix.size()));
}

// One client run of a game written for it under `scratch`/`name`: in a
// window on `server`'s display, else (null) headless; `wrapper` comes
// before the client on its command line.
std::unique_ptr<ClientProcess> startClient(const TemporaryFolder& scratch, const std::string& name,
                                           const std::string& script, const std::vector<std::string>& arguments,
                                           const VirtualXServer* server,
                                           const std::vector<std::string>& wrapper = {}) {
  const std::string folder = scratch.makeFolder(name);
  scratch.write(name + "/game/script/main.lua", script);
  scratch.write(name + "/last.png", "an older picture");
  ClientProcess::Options options;
  options.arguments = wrapper;
  for (const std::string& argument : {std::string(GX_CLIENT_PATH), folder + "/game", std::string("--screenshot"),
                                      folder + "/last.png", std::string("--documents"), folder + "/documents"}) {
    options.arguments.push_back(argument);
  }
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  if (server == nullptr) options.arguments.push_back("--headless");
  options.logPath = folder + "/client.log";
  options.environment = server != nullptr ? server->environment()
                                          : std::vector<std::pair<std::string, std::string>>{{"DISPLAY", ""}};
  options.environment.emplace_back("GX_CACHES_DIR", folder + "/caches");
  return std::make_unique<ClientProcess>(options);
}

std::vector<unsigned char> pictureOf(const TemporaryFolder& scratch, const std::string& name) {
  return screenshotPixels(scratch / (name + "/last.png"), kWidth, kHeight);
}

// Pixels of another colour than the frame after update `drawn`.
int pixelsOtherThanFrame(const std::vector<unsigned char>& pixels, int drawn) {
  const unsigned char colour[3] = {static_cast<unsigned char>(drawn % 256), static_cast<unsigned char>(drawn / 256),
                                   200};
  int other = 0;
  for (size_t at = 0; at + 2 < pixels.size(); at += 3) {
    if (pixels[at] != colour[0] || pixels[at + 1] != colour[1] || pixels[at + 2] != colour[2]) ++other;
  }
  return other;
}

// Pixels that differ between two pictures of the same size; all of them
// when the sizes differ.
size_t pixelsDiffering(const std::vector<unsigned char>& one, const std::vector<unsigned char>& other) {
  if (one.size() != other.size()) return std::max(one.size(), other.size()) / 3;
  size_t differing = 0;
  for (size_t at = 0; at + 2 < one.size(); at += 3) {
    if (one[at] != other[at] || one[at + 1] != other[at + 1] || one[at + 2] != other[at + 2]) ++differing;
  }
  return differing;
}

// Both runs ended with status 0, ran the same updates, heard the background
// after the same one (or neither did), and wrote the same picture: that of
// their last update.
void expectTheSameRun(ClientProcess& window, ClientProcess& headless, const TemporaryFolder& scratch) {
  ASSERT_EQ(window.wait(kRunSeconds), 0) << window.log();
  ASSERT_EQ(headless.wait(kRunSeconds), 0) << headless.log();
  const int drawn = lastNumberAfter(headless.log(), "drew ");
  EXPECT_GT(drawn, 0) << headless.log();
  EXPECT_EQ(lastNumberAfter(window.log(), "drew "), drawn) << window.log();
  EXPECT_EQ(lastNumberAfter(window.log(), "background after "), lastNumberAfter(headless.log(), "background after "))
      << window.log();
  const std::vector<unsigned char> picture = pictureOf(scratch, "window");
  ASSERT_FALSE(picture.empty()) << "no window-sized screenshot\n" << window.log();
  EXPECT_EQ(pixelsDiffering(picture, pictureOf(scratch, "headless")), 0u) << "the window's picture is not headless's";
  EXPECT_EQ(pixelsOtherThanFrame(picture, drawn), 0) << "not the frame of update " << drawn;
}

struct PaceCase {
  const char* name;
  const char* interval;  // the game's animation interval, in Lua
  std::vector<std::string> arguments;
};

// Paces of two and three refreshes a frame: the run's last refresh, and
// the one after which a quit or a background comes, draw nothing.
const PaceCase kPaces[] = {
    {"ThirtyFramesASecond", "1/30", {"--frames", "61"}},
    {"ThirtyFramesASecondQuitAfter31", "1/30", {"--frames", "61", "--event", "31:quit"}},
    {"ThirtyFramesASecondBackgroundAfter31", "1/30", {"--frames", "61", "--event", "31:background"}},
    {"TwentyFramesASecond", "1/20", {"--frames", "61"}},
};

class ClientWindowPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ClientWindowPaceTest, RunsTheUpdatesOfHeadlessAndWritesItsPicture) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::string script =
      std::string(kCountingGame) + "director:setAnimationInterval(" + GetParam().interval + ")\n";
  auto window = startClient(scratch, "window", script, GetParam().arguments, &server);
  auto headless = startClient(scratch, "headless", script, GetParam().arguments, nullptr);
  expectTheSameRun(*window, *headless, scratch);
}

INSTANTIATE_TEST_SUITE_P(Paces, ClientWindowPaceTest, ::testing::ValuesIn(kPaces),
                         [](const ::testing::TestParamInfo<PaceCase>& info) { return info.param.name; });

// A stop signal that comes after update 10: the update waits until the
// signal has been sent, so both runs stop there.
TEST(ClientWindowUpdatesTest, AStopSignalEndsTheUpdatesWhereHeadlessEndsThem) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const auto game = [&scratch](const std::string& name) {
    return std::string(kCountingGame) +
           "function afterUpdate()\n"
           "  if drawn ~= 10 then return end\n"
           "  print('waiting') io.stdout:flush()\n"
           "  while not io.open('" + scratch / (name + "/signalled") + "') do end\n"
           "end\n";
  };
  auto window = startClient(scratch, "window", game("window"), {"--frames", "100000"}, &server);
  auto headless = startClient(scratch, "headless", game("headless"), {"--frames", "100000"}, nullptr);
  for (const auto& [name, client] :
       {std::make_pair("window", window.get()), std::make_pair("headless", headless.get())}) {
    ASSERT_TRUE(client->waitForLog("\nwaiting\n", kRunSeconds));
    client->signal(SIGTERM);
    scratch.write(std::string(name) + "/signalled", "");
  }
  expectTheSameRun(*window, *headless, scratch);
  EXPECT_EQ(lastNumberAfter(window->log(), "drew "), 10);
}

// The accelerometer's handler ends the director after update 10. The
// machine's accelerometer is a kernel one made up in a mount namespace of
// the client's own: a tmpfs over /sys/bus holding one industrial-I/O device.
TEST(ClientWindowUpdatesTest, TheAccelerometersHandlerEndsTheDirectorWhereHeadlessEndsIt) {
  const ShellRun probe = runShell("unshare -rm sh -c 'mount -t tmpfs none /sys/bus'", std::chrono::seconds(30));
  if (probe.status != 0) GTEST_SKIP() << "no mount namespace of this test's own (unshare -rm)";
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  const std::vector<std::string> fakeAccelerometer = {
      "/usr/bin/unshare", "-rm", "/bin/sh", "-c",
      "mount -t tmpfs none /sys/bus && d='/sys/bus/iio/devices/iio:device0' && mkdir -p \"$d\" && "
      "echo 0.01 > \"$d/in_accel_scale\" && echo 0 > \"$d/in_accel_x_raw\" && echo 0 > \"$d/in_accel_y_raw\" && "
      "echo 981 > \"$d/in_accel_z_raw\" && exec \"$@\"",
      "sh"};
  const std::string script = std::string(kCountingGame) +
                             "layer:setAccelerometerEnabled(true)\n"
                             "layer:registerScriptAccelerateHandler(function()\n"
                             "  if drawn == 10 then print('tilted') io.stdout:flush() director:endToLua() end\n"
                             "end)\n";
  auto window = startClient(scratch, "window", script, {"--frames", "60"}, &server, fakeAccelerometer);
  auto headless = startClient(scratch, "headless", script, {"--frames", "60"}, nullptr, fakeAccelerometer);
  expectTheSameRun(*window, *headless, scratch);
  EXPECT_EQ(lastNumberAfter(window->log(), "drew "), 10);
  EXPECT_NE(window->log().find("\ntilted\n"), std::string::npos) << window->log();
}

// A button whose handler drops the game's state and ends the director,
// pressed by a real click on the window, and headless by an injected tap.
// The picture does not change with the updates, so a click at any time
// leaves the headless picture.
constexpr const char* kQuitButtonGame =
    "local director = CCDirector:sharedDirector()\n"
    "local scene = CCScene:create()\n"
    "scene:addChild(CCLayerColor:create(ccc4(0, 0, 200, 255)))\n"
    "local button = CCMenuItemSprite:create(CCLayerColor:create(ccc4(200, 0, 0, 255), 200, 100),\n"
    "                                       CCLayerColor:create(ccc4(200, 0, 0, 255), 200, 100))\n"
    "button:setPosition(CCPoint(512, 384))\n"
    "local menu = CCMenu:createWithItem(button)\n"
    "menu:setPosition(CCPoint(0, 0))\n"
    "scene:addChild(menu)\n"
    "state = {updates = 0}\n"
    "button:registerScriptTapHandler(function()\n"
    "  state = nil\n"
    "  director:endToLua()\n"
    "  print('quit pressed') io.stdout:flush()\n"
    "end)\n"
    "director:getScheduler():scheduleScriptFunc(function()\n"
    "  state.updates = state.updates + 1\n"
    "  if state.updates == 10 then print('ready') io.stdout:flush() end\n"
    "end, 0, false)\n"
    "director:runWithScene(scene)\n";

TEST(ClientWindowUpdatesTest, AClickOnAQuitButtonEndsTheGameWithNoUpdateAfterIt) {
  VirtualXServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  TemporaryFolder scratch;
  auto window = startClient(scratch, "window", kQuitButtonGame, {"--frames", "100000"}, &server);
  auto headless =
      startClient(scratch, "headless", kQuitButtonGame, {"--frames", "100000", "--event", "10:tap:512,384"}, nullptr);
  ASSERT_TRUE(window->waitForLog("\nready\n", kRunSeconds));
  const ShellRun click =
      runShell("DISPLAY=" + server.display() +
                   " xdotool search --sync --name '^gxclient$' mousemove --window %1 512 384 click 1",
               std::chrono::seconds(60));
  ASSERT_EQ(click.status, 0) << "xdotool could not click the window: " << click.output;
  for (ClientProcess* client : {window.get(), headless.get()}) {
    ASSERT_EQ(client->wait(kRunSeconds), 0) << client->log();
    EXPECT_NE(client->log().find("\nquit pressed\n"), std::string::npos) << client->log();
    EXPECT_EQ(client->log().find("script error"), std::string::npos) << client->log();
  }
  const std::vector<unsigned char> picture = pictureOf(scratch, "window");
  ASSERT_FALSE(picture.empty()) << "no window-sized screenshot\n" << window->log();
  EXPECT_EQ(pixelsDiffering(picture, pictureOf(scratch, "headless")), 0u) << "the window's picture is not headless's";
}

}  // namespace
}  // namespace gx::test
