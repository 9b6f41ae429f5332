// The game client in a window while another program destroys its alert box
// and its page outright (XDestroyWindow, as automation, kiosk and streaming
// tools do), on a bare X server and under a window manager (the Wayland
// desktop's, for X programs). Each is a window closed: the game goes on,
// later pages and boxes open and close, the scene changes, and a Ctrl-C
// ends the game in order with its exit save whole and no crash report.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../classes/ClientProcess.h"
#include "../kavel/LoopbackServer.h"
#include "WaylandDesktop.h"
#include "XDisplay.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A bound for each wait: the client under the sanitizers on a loaded
// machine draws a few frames a second at worst.
constexpr double kWaitSeconds = 120;
constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;
// The save the game writes in place as its scene exits.
constexpr size_t kSaveSize = 1024 * 1024;

// Each step runs once the test has written a file of its number, and is
// logged; every scene writes its save as it exits.
const char* const kScript =
    "local function makeScene(name)\n"
    "  local scene = CCScene:create()\n"
    "  scene:addChild(CCLayerColor:create(ccc4(0xcc, 0x33, 0x66, 255)))\n"
    "  scene:registerScriptHandler(function(event)\n"
    "    if event.name == 'enter' then print('game: ' .. name .. ' entered') end\n"
    "    if event.name ~= 'exit' then return end\n"
    "    local path = CCFileUtils:sharedFileUtils():getWriteablePath() .. 'save.dat'\n"
    "    local save = assert(io.open(path, 'w'))\n"
    "    save:write('save of ' .. name .. '\\n', string.rep('x', SAVE_SIZE), '\\nend of save\\n')\n"
    "    save:close()\n"
    "  end)\n"
    "  return scene\n"
    "end\n"
    "local steps = {\n"
    "  function() openInnerUrl(PAGE, 'First') CCMessageBox('Destroyed outright.', 'First box') end,\n"
    "  function() openInnerUrl(PAGE, 'Second') end,\n"
    "  function() CCMessageBox('Closed by the window manager.', 'Second box') end,\n"
    "  function() openInnerUrl(PAGE, 'Third') end,\n"
    "  function() CCDirector:sharedDirector():replaceScene(makeScene('second scene')) end,\n"
    "}\n"
    "CCDirector:sharedDirector():runWithScene(makeScene('first scene'))\n"
    "local done = 0\n"
    "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
    "  local file = io.open(STEPS .. (done + 1))\n"
    "  if not file then return end\n"
    "  file:close()\n"
    "  done = done + 1\n"
    "  steps[done]()\n"
    "  print('game: step ' .. done)\n"
    "  io.stdout:flush()\n"
    "end, 0, false)\n";

/// The files in the crash reports' folder; 0 when it does not exist.
size_t crashReports(const std::string& folder) {
  std::error_code error;
  size_t count = 0;
  for (std::filesystem::directory_iterator each(folder, error), end; !error && each != end; each.increment(error)) {
    ++count;
  }
  return count;
}

int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

/// One of the game's own windows (the toolkit's) on the X display.
struct GameWindow {
  Window id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
};

/// The test's own connection to the client's X display, where it finds
/// the game's own windows, destroys them and asks them to close.
class Windows {
 public:
  explicit Windows(const std::string& name) : m_display(XOpenDisplay(name.c_str())) {}
  ~Windows() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  bool open() const { return m_display != nullptr; }

  /// The viewable windows the toolkit made: their class is the program's
  /// name capitalised (the game's own window, SDL's, keeps it as it is).
  /// Anywhere in the tree: a window manager puts them in frames.
  std::vector<GameWindow> shown() {
    std::vector<GameWindow> found;
    const XErrorHandler previous = XSetErrorHandler(ignoreError);
    collect(DefaultRootWindow(m_display), 0, found);
    XSetErrorHandler(previous);
    return found;
  }

  /// The first shown window that `matches`, waiting for it; false when
  /// none shows within the bound.
  template <typename Match>
  bool waitFor(Match matches, GameWindow& window) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const GameWindow& each : shown()) {
        if (matches(each)) {
          window = each;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  bool waitForTitle(const std::string& title, GameWindow& window) {
    return waitFor([&title](const GameWindow& each) { return each.title == title; }, window);
  }
  /// The page covers the game's window.
  bool waitForPage(GameWindow& window) {
    return waitFor([](const GameWindow& each) { return each.width == kGameWidth && each.height == kGameHeight; },
                   window);
  }

  /// Whether `id` is still shown; waits up to `seconds` for it to go.
  bool goneWithin(Window id, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      bool shows = false;
      for (const GameWindow& each : shown()) shows |= each.id == id;
      if (!shows) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void destroy(Window id) {
    XDestroyWindow(m_display, id);
    XSync(m_display, False);
  }

  /// Asks the window to close, as a window manager's close button does.
  void askToClose(Window id) { test::askToClose(m_display, id); }

 private:
  void collect(Window window, int depth, std::vector<GameWindow>& found) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_display, window, &attributes)) return;
    XClassHint hint{};
    if (attributes.map_state == IsViewable && XGetClassHint(m_display, window, &hint)) {
      const bool toolkits = hint.res_class != nullptr && std::string(hint.res_class) == "Gxclient";
      if (hint.res_name != nullptr) XFree(hint.res_name);
      if (hint.res_class != nullptr) XFree(hint.res_class);
      if (toolkits) {
        GameWindow shown;
        shown.id = window;
        char* name = nullptr;
        if (XFetchName(m_display, window, &name) && name != nullptr) {
          shown.title = name;
          XFree(name);
        }
        Window child = None;
        XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &shown.x, &shown.y, &child);
        shown.width = attributes.width;
        shown.height = attributes.height;
        found.push_back(shown);
        return;
      }
    }
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (depth > 4 || !XQueryTree(m_display, window, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) collect(children[i], depth + 1, found);
    if (children != nullptr) XFree(children);
  }

  Display* m_display;
};

struct Desktop {
  const char* name;
  bool windowManager;  // the Wayland desktop's, for X programs; else none
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

class ClientDestroyedWindowsTest : public ::testing::TestWithParam<Desktop> {};

TEST_P(ClientDestroyedWindowsTest, ABoxAndAPageDestroyedOutrightAreClosedAndTheGameEndsInOrder) {
  if (GetParam().windowManager && !WaylandDesktop::installed()) {
    GTEST_SKIP() << "no Wayland compositor with Xwayland (weston, xwayland) to start";
  }
  ASSERT_TRUE(XDisplay::running());
  TemporaryFolder scratch;
  std::unique_ptr<WaylandDesktop> desktop;
  if (GetParam().windowManager) {
    desktop = std::make_unique<WaylandDesktop>(scratch.makeFolder("runtime"));
    ASSERT_FALSE(desktop->xDisplay().empty());
  }
  LoopbackServer* server = &LoopbackServer::shared();
  ASSERT_TRUE(server->running());
  Json::Value page;
  page["/notice"]["body"] = "<html><body style='margin:0;background:#3366cc'></body></html>";
  page["/notice"]["headers"]["Content-Type"] = "text/html";
  server->script(page);

  const std::string steps = scratch.makeFolder("steps") + "/";
  const std::string game = scratch.makeFolder("game");
  scratch.write("game/script/main.lua", "PAGE = '" + server->httpUrl("/notice") + "'\nSTEPS = '" + steps +
                                            "'\nSAVE_SIZE = " + std::to_string(kSaveSize) + "\n" + kScript);
  scratch.write("documents/save.dat", "old save\n");
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--documents", scratch / "documents"};
  options.logPath = scratch / "client.log";
  if (desktop) options.environment = desktop->environment();
  // The client opens the browser engine at run time: the leak checker
  // cannot scan that library's thread-local storage (see CMakeLists).
  options.environment.insert(options.environment.end(), {{"GX_CACHES_DIR", scratch / "caches"},
                                                         {"ASAN_OPTIONS", "detect_leaks=0"},
                                                         {"ALSOFT_DRIVERS", "null"}});
  ClientProcess client(options);
  Windows windows(desktop ? desktop->xDisplay() : std::getenv("DISPLAY"));
  ASSERT_TRUE(windows.open());
  // A step runs only while the game runs: a game left paused fails here.
  const auto step = [&](int number) {
    scratch.write("steps/" + std::to_string(number), "");
    return client.waitForLog("game: step " + std::to_string(number) + "\n", kWaitSeconds);
  };
  ASSERT_TRUE(client.waitForLog("game: first scene entered", kWaitSeconds));

  // The box and the page, destroyed outright.
  ASSERT_TRUE(step(1));
  GameWindow box;
  GameWindow shownPage;
  ASSERT_TRUE(windows.waitForTitle("First box", box)) << client.log();
  ASSERT_TRUE(windows.waitForPage(shownPage)) << client.log();
  windows.destroy(box.id);
  EXPECT_TRUE(client.waitForLog("GX: alert \"First box\" closed: another program destroyed its window", kWaitSeconds));
  windows.destroy(shownPage.id);
  EXPECT_TRUE(client.waitForLog("GX: web page closed: another program destroyed its window", kWaitSeconds));

  // A page opens; where a pointer can press its done button, it closes so.
  ASSERT_TRUE(step(2));
  ASSERT_TRUE(client.waitForLog("GX: web page \"Second\" shown over the game", kWaitSeconds));
  ASSERT_TRUE(windows.waitForPage(shownPage)) << client.log();
  if (!desktop) {
    // The done button sits at the 40-point toolbar's left end.
    ASSERT_TRUE(XDisplay::click(shownPage.x + 24, shownPage.y + 20));
    ASSERT_TRUE(windows.goneWithin(shownPage.id, kWaitSeconds)) << "the page's done button\n" << client.log();
  }

  // A box shows, and closes through the window manager's close (taken once
  // its quiet time has passed).
  ASSERT_TRUE(step(3));
  ASSERT_TRUE(windows.waitForTitle("Second box", box)) << client.log();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  do {
    windows.askToClose(box.id);
  } while (!windows.goneWithin(box.id, 1) && std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(windows.goneWithin(box.id, 0)) << "the box's close\n" << client.log();

  // Another page, then a new scene, which closes the pages still open.
  ASSERT_TRUE(step(4));
  ASSERT_TRUE(client.waitForLog("GX: web page \"Third\" shown over the game", kWaitSeconds));
  ASSERT_TRUE(step(5));
  ASSERT_TRUE(client.waitForLog("GX: web page \"Third\" closed with its scene", kWaitSeconds));
  ASSERT_TRUE(client.waitForLog("game: second scene entered", kWaitSeconds));

  client.signal(SIGINT);
  EXPECT_EQ(client.wait(kWaitSeconds), 0) << client.log();
  const std::string log = client.log();
  EXPECT_NE(log.find("GX: stopped by signal "), std::string::npos) << log;
  const std::string save = TemporaryFolder::read(scratch / "documents/save.dat");
  const std::string start = "save of second scene\n";
  const std::string end = "\nend of save\n";
  EXPECT_EQ(save.size(), start.size() + kSaveSize + end.size());
  EXPECT_EQ(save.compare(0, start.size(), start), 0) << save.substr(0, 40);
  EXPECT_TRUE(save.size() >= end.size() && save.compare(save.size() - end.size(), end.size(), end) == 0);
  EXPECT_EQ(crashReports(scratch / "caches/CrashReports"), 0u) << log;
  EXPECT_EQ(log.find("Sanitizer"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Destroyed, ClientDestroyedWindowsTest,
                         ::testing::Values(Desktop{"BareXServer", false}, Desktop{"WindowManager", true}),
                         [](const ::testing::TestParamInfo<Desktop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gx::test
