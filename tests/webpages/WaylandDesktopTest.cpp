// The game client on a Wayland desktop whose X11 programs run through
// Xwayland: its window is an X window there, and so are its own windows, a
// page and an alert box, on the same X display.
#include <gtest/gtest.h>

#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "../classes/ClientProcess.h"
#include "../kavel/LoopbackServer.h"
#include "WaylandDesktop.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A bound for each wait: the client under the sanitizers on a loaded
// machine draws a few frames a second at worst.
constexpr double kWaitSeconds = 120;
constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;
const char* const kBoxTitle = "On the game's display";

// The 10th tick opens a page over the whole game and an alert box.
const char* const kScript =
    "local scene = CCScene:create()\n"
    "scene:addChild(CCLayer:create())\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n"
    "local ticks = 0\n"
    "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
    "  ticks = ticks + 1\n"
    "  if ticks == 10 then\n"
    "    openInnerUrl(PAGE, 'T')\n"
    "    CCMessageBox('a box of the game', BOX)\n"
    "  end\n"
    "end, 0, false)\n";

std::string describe(const std::vector<WaylandDesktop::ProgramWindow>& windows) {
  std::ostringstream text;
  for (const auto& window : windows) {
    text << "\"" << window.title << "\" " << window.width << "x" << window.height << "\n";
  }
  return text.str();
}

TEST(WaylandDesktopTest, ThePageAndTheAlertBoxOpenOnTheGamesXDisplay) {
  if (!WaylandDesktop::installed()) GTEST_SKIP() << "no Wayland compositor with Xwayland (weston, xwayland) to start";
  TemporaryFolder scratch;
  WaylandDesktop desktop(scratch.makeFolder("runtime"));
  ASSERT_FALSE(desktop.xDisplay().empty());

  LoopbackServer* server = &LoopbackServer::shared();
  ASSERT_TRUE(server->running());
  Json::Value page;
  page["/notice"]["body"] = "<html><body style='margin:0;background:#3366cc'></body></html>";
  page["/notice"]["headers"]["Content-Type"] = "text/html";
  server->script(page);
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", "PAGE = '" + server->httpUrl("/notice") + "'\nBOX = \"" + kBoxTitle + "\"\n" +
                                            std::string(kScript));
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  options.environment = desktop.environment();
  // The client opens the browser engine at run time: the leak checker
  // cannot scan that library's thread-local storage (see CMakeLists).
  options.environment.insert(options.environment.end(), {{"GX_CACHES_DIR", scratch / "caches"},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"},
                                                         {"ALSOFT_DRIVERS", "null"}});
  ClientProcess client(options);
  ASSERT_TRUE(client.waitForLog("GX: web page \"T\" shown over the game", kWaitSeconds));
  ASSERT_TRUE(client.waitForLog(std::string("GX: [") + kBoxTitle + "]", kWaitSeconds));

  // The game's window and the page have the game's size; the box has its
  // title.
  const auto shown = [&](const std::vector<WaylandDesktop::ProgramWindow>& windows) {
    int gameSized = 0;
    bool box = false;
    for (const auto& window : windows) {
      gameSized += window.width == kGameWidth && window.height == kGameHeight;
      box |= window.title == kBoxTitle;
    }
    return gameSized == 2 && box;
  };
  std::vector<WaylandDesktop::ProgramWindow> windows = desktop.programWindows();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  while (!shown(windows) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    windows = desktop.programWindows();
  }
  EXPECT_TRUE(shown(windows)) << "the X display's windows of programs:\n" << describe(windows) << client.log();

  client.signal(SIGTERM);
  client.wait(kWaitSeconds);
  EXPECT_EQ(client.log().find("Sanitizer"), std::string::npos) << client.log();
}

// The game's windows are X11 windows: where only the Wayland display is set
// (no DISPLAY, as on a desktop without Xwayland) the client runs headless
// to its end.
TEST(WaylandDesktopTest, WithOnlyTheWaylandDisplayTheClientRunsHeadless) {
  if (!WaylandDesktop::installed()) GTEST_SKIP() << "no Wayland compositor with Xwayland (weston, xwayland) to start";
  TemporaryFolder scratch;
  WaylandDesktop desktop(scratch.makeFolder("runtime"));
  ASSERT_FALSE(desktop.xDisplay().empty());
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", "PAGE = 'http://127.0.0.1:9/'\nBOX = 'B'\n" + std::string(kScript));
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--frames", "20", "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  for (const auto& variable : desktop.environment()) {
    if (variable.first != "DISPLAY") options.environment.push_back(variable);
  }
  options.environment.insert(options.environment.end(), {{"DISPLAY", ""},
                                                         {"GX_CACHES_DIR", scratch / "caches"},
                                                         {"ALSOFT_DRIVERS", "null"}});
  const FinishedRun run = runToEnd(options, kWaitSeconds);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_NE(run.log.find("GX: GL surface: offscreen"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("GX: a Wayland display but no X display (DISPLAY is not set): running headless"),
            std::string::npos)
      << run.log;
}

}  // namespace
}  // namespace gx::test
