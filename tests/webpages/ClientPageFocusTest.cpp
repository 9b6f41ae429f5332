// The game client in a window on the virtual display, with its own life
// cycle: a script counts the scheduler's ticks and opens an in-game page;
// the game goes on while the page shows and after its done button closes
// it, also when an alert box over the page closed first, and stops when
// another application takes the focus, to a window of its own or to no
// window, and goes on when the focus comes back. A box or page that another
// program destroys hands the focus back without a stop, and so does a box
// closed under a compositor that puts the focus in no window for a moment
// after the game took it back; leaving the game in that moment stops it.
// There is no window manager: a page or a box takes the focus when it
// opens, and nothing gives it back but the client (and this test, where it
// plays the compositor).
#include <gtest/gtest.h>

#include <json/json.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "../classes/ClientProcess.h"
#include "../kavel/LoopbackServer.h"
#include "XDisplay.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A bound for each wait: the client under the sanitizers on a loaded
// machine draws a few frames a second at worst.
constexpr double kWaitSeconds = 120;
constexpr int64_t kPageColour = 0x3366cc;
constexpr int64_t kGameColour = 0xcc3366;  // the game's layer
// Display refreshes between two of the client's sample lines.
constexpr long kSampleEvery = 30;

// Each tick is written down; the page opens at tick OPEN_AT_TICK or at the
// first touch on the game, whichever comes first; a box of the game's own
// shows at tick BOX_AT_TICK.
const char* const kScript =
    "local scene = CCScene:create()\n"
    "local layer = CCLayerColor:create(ccc4(0xcc, 0x33, 0x66, 255))\n"
    "scene:addChild(layer)\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n"
    "local opened = false\n"
    "local function open()\n"
    "  if not opened then openInnerUrl(PAGE, 'T') end\n"
    "  opened = true\n"
    "end\n"
    "local ticks = 0\n"
    "CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()\n"
    "  ticks = ticks + 1\n"
    "  print('tick ' .. ticks)\n"
    "  io.stdout:flush()\n"
    "  if ticks == OPEN_AT_TICK then open() end\n"
    "  if ticks == BOX_AT_TICK then CCMessageBox('Over the page.', 'Notice') end\n"
    "end, 0, false)\n"
    "layer:registerScriptTouchHandler(function(eventType)\n"
    "  if eventType == CCTOUCHBEGAN then open() end\n"
    "  return true\n"
    "end)\n"
    "layer:setTouchEnabled(true)\n";

// The number of the last "tick N" line of `log` before `end`; 0 when none.
long lastTickBefore(const std::string& log, size_t end) {
  const size_t at = log.rfind("\ntick ", end);
  return at == std::string::npos ? 0 : std::stol(log.substr(at + 6));
}

// The game's own window shown over the game's, if any, while the focus
// goes: nothing, the page (opened at tick 30) or a box (shown at tick 30).
enum class Shown { Nothing, Page, Box };

class ClientPageFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XDisplay::running());
    server = &LoopbackServer::shared();
    ASSERT_TRUE(server->running());
    Json::Value script;
    script["/notice"]["body"] = "<html><body style='margin:0;background:#3366cc'></body></html>";
    script["/notice"]["headers"]["Content-Type"] = "text/html";
    server->script(script);
  }
  void TearDown() override {
    if (client) {
      client->signal(SIGTERM);
      client->wait(kWaitSeconds);
      EXPECT_EQ(client->log().find("Sanitizer"), std::string::npos) << client->log();
    }
  }

  /// Starts the client; its page (`page`, else the loopback server's blue
  /// one) opens at tick `openAtTick` (0: never) or at the first touch, and
  /// its box at tick `boxAtTick` (0: never).
  void startClient(long openAtTick, const std::string& page = std::string(), long boxAtTick = 0) {
    const std::string game = scratch.makeFolder("game");
    scratch.write("game/script/main.lua", "PAGE = '" + (page.empty() ? server->httpUrl("/notice") : page) +
                                              "'\nOPEN_AT_TICK = " + std::to_string(openAtTick) +
                                              "\nBOX_AT_TICK = " + std::to_string(boxAtTick) + "\n" +
                                              std::string(kScript));
    ClientProcess::Options options;
    options.arguments = {GX_CLIENT_PATH, game, "--documents", scratch / "documents", "--sample-every",
                         std::to_string(kSampleEvery)};
    options.logPath = scratch / "client.log";
    // The client opens the browser engine at run time: the leak checker
    // cannot scan that library's thread-local storage (see CMakeLists).
    options.environment = {{"GX_CACHES_DIR", scratch / "caches"},
                           {"ASAN_OPTIONS", "detect_leaks=0"},
                           {"ALSOFT_DRIVERS", "null"}};
    client = std::make_unique<ClientProcess>(options);
  }

  /// The display refresh of the next sample line after now.
  long nextSample() {
    const std::string log = client->log();
    const size_t at = log.rfind("sample: frame ");
    return at == std::string::npos ? kSampleEvery : std::stol(log.substr(at + 14)) + kSampleEvery;
  }

  /// Ticks between the sample lines of refreshes `from` and `to`, waiting
  /// for the second.
  long ticksBetween(long from, long to) {
    if (!client->waitForLog("sample: frame " + std::to_string(to) + ",", kWaitSeconds)) return -1;
    const std::string log = client->log();
    const size_t start = log.find("sample: frame " + std::to_string(from) + ",");
    const size_t end = log.find("sample: frame " + std::to_string(to) + ",");
    if (start == std::string::npos) return -1;
    return lastTickBefore(log, end) - lastTickBefore(log, start);
  }

  /// Whether the ticks stop between two sample lines within the bound.
  bool pauses() {
    const long first = nextSample();
    for (long refresh = first; refresh < first + 100 * kSampleEvery; refresh += kSampleEvery) {
      const long ticks = ticksBetween(refresh, refresh + kSampleEvery);
      if (ticks == 0) return true;
      if (ticks < 0) return false;
    }
    return false;
  }

  /// Whether the ticks go on again (one per refresh between two sample
  /// lines) within the bound.
  bool resumes() {
    const long first = nextSample();
    for (long refresh = first; refresh < first + 100 * kSampleEvery; refresh += kSampleEvery) {
      const long ticks = ticksBetween(refresh, refresh + kSampleEvery);
      if (ticks == kSampleEvery) return true;
      if (ticks < 0) return false;
    }
    return false;
  }

  /// Whether the display's pixel at (x, y) of the client's window becomes
  /// `shows` (the page's colour or not) within the bound.
  bool pageShowsAt(int x, int y, bool shows) {
    const long first = nextSample();
    for (long refresh = first; refresh < first + 100 * kSampleEvery; refresh += kSampleEvery) {
      if ((XDisplay::pixel(originX + x, originY + y) == kPageColour) == shows) return true;
      if (!client->waitForLog("sample: frame " + std::to_string(refresh) + ",", kWaitSeconds)) return false;
    }
    return false;
  }

  /// Once the page shows: one tick per display refresh while it shows,
  /// and again after its done button closed it.
  void runsWhileThePageShowsAndAfterItsDoneButton() {
    ASSERT_TRUE(client->waitForLog("GX: web page \"T\" shown over the game", kWaitSeconds));
    ASSERT_TRUE(pageShowsAt(512, 400, true)) << "the page on the display";
    long from = nextSample();
    EXPECT_EQ(ticksBetween(from, from + 2 * kSampleEvery), 2 * kSampleEvery) << "ticks while the page shows\n"
                                                                             << client->log();
    // The done button sits at the 40-point toolbar's left end.
    ASSERT_TRUE(XDisplay::click(originX + 24, originY + 20));
    ASSERT_TRUE(pageShowsAt(512, 400, false)) << "the page closing after its done button";
    from = nextSample();
    EXPECT_EQ(ticksBetween(from, from + 2 * kSampleEvery), 2 * kSampleEvery) << "ticks after the page closed\n"
                                                                             << client->log();
  }

  /// Starts the client with its own window `shown`; the window that then
  /// holds the focus (the game's, the page or the box), or 0 (a failure).
  unsigned long startWithTheFocusIn(Shown shown) {
    startClient(shown == Shown::Page ? 30 : 0, std::string(), shown == Shown::Box ? 30 : 0);
    if (!client->waitForLog("tick 30\n", kWaitSeconds)) return 0;
    const unsigned long game = XDisplay::windowTitled("gxclient");
    if (game == 0 || !XDisplay::windowOrigin("gxclient", originX, originY)) return 0;
    // The page or the box takes the focus once it shows.
    const auto holder = [&]() -> unsigned long {
      switch (shown) {
        case Shown::Nothing:
          return game;
        case Shown::Page: {
          const unsigned long page = XDisplay::windowAt(originX + 100, originY + 700);
          return page != game ? page : 0;
        }
        case Shown::Box:
          return XDisplay::windowTitled("Notice");
      }
      return 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    for (;;) {
      const unsigned long window = holder();
      if (window != 0 && XDisplay::focus() == window) return window;
      if (std::chrono::steady_clock::now() > deadline) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  /// Whether a top-level window titled `title` is on the display.
  static bool windowTitled(const std::string& title) {
    int x = 0;
    int y = 0;
    return XDisplay::windowOrigin(title, x, y);
  }

  /// Types Escape until the box titled `title` has gone (it takes answers
  /// only after its quiet time); false when it stays past the bound. A page
  /// takes no action on Escape, so a key typed as the box went does nothing.
  static bool closeBoxByEscape(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (windowTitled(title)) {
      if (std::chrono::steady_clock::now() > deadline || !XDisplay::pressKey("Escape")) return false;
      for (int wait = 0; wait < 40 && windowTitled(title); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    return true;
  }

  /// Whether the focus comes to `window` within the bound.
  static bool focusComesTo(unsigned long window) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
    while (XDisplay::focus() != window) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  TemporaryFolder scratch;
  LoopbackServer* server = nullptr;
  std::unique_ptr<ClientProcess> client;
  int originX = 0;
  int originY = 0;
};

TEST_F(ClientPageFocusTest, TheGameTicksWhileItsPageShowsAndAfterItClosesAndStopsWhenAnotherApplicationHasTheFocus) {
  startClient(30);
  ASSERT_TRUE(client->waitForLog("tick 30\n", kWaitSeconds));
  ASSERT_TRUE(XDisplay::windowOrigin("gxclient", originX, originY)) << "the client's window";
  runsWhileThePageShowsAndAfterItsDoneButton();
  if (HasFatalFailure()) return;

  // Another application's window takes the focus: the game pauses.
  const unsigned long other = XDisplay::focusOtherWindow(0, 0);
  ASSERT_NE(other, 0u);
  const long from = nextSample();
  EXPECT_EQ(ticksBetween(from, from + 2 * kSampleEvery), 0) << "ticks while another application has the focus\n"
                                                            << client->log();
  XDisplay::destroyWindow(other);
}

TEST_F(ClientPageFocusTest, APageTakingTheFocusFromAnotherApplicationResumesTheGameAndItsDoneButtonKeepsItRunning) {
  startClient(0);
  ASSERT_TRUE(client->waitForLog("tick 30\n", kWaitSeconds));
  ASSERT_TRUE(XDisplay::windowOrigin("gxclient", originX, originY)) << "the client's window";
  const unsigned long other = XDisplay::focusOtherWindow(0, 0);
  ASSERT_NE(other, 0u);
  ASSERT_TRUE(pauses()) << "the game pausing while another application has the focus\n" << client->log();

  // A touch on the paused game opens the page, which takes the focus.
  ASSERT_TRUE(XDisplay::click(originX + 512, originY + 600));
  runsWhileThePageShowsAndAfterItsDoneButton();
  if (HasFatalFailure()) return;
  XDisplay::destroyWindow(other);
}

struct FocusAway {
  const char* name;
  Shown shown;
};

void PrintTo(const FocusAway& away, std::ostream* out) { *out << away.name; }

class ClientFocusAwayTest : public ClientPageFocusTest, public ::testing::WithParamInterface<FocusAway> {};

// Another program puts the focus in no window in each of the X server's
// ways (a Wayland compositor for its own windows, a tiling window manager
// on an empty workspace): the game stops; the focus back starts it again.
// The pointer rests on the game's windows, where a focus in no window
// sends the keys.
TEST_P(ClientFocusAwayTest, TheFocusInNoWindowStopsTheGameAndItsReturnStartsItAgain) {
  const unsigned long holder = startWithTheFocusIn(GetParam().shown);
  ASSERT_NE(holder, 0u) << "the focus in the game's windows\n" << client->log();
  ASSERT_TRUE(XDisplay::movePointer(originX + 100, originY + 700));
  const struct {
    const char* name;
    unsigned long focus;
  } nowhere[] = {{"none", 0}, {"the pointer's root", 1}, {"the root window", XDisplay::rootWindow()}};
  for (const auto& each : nowhere) {
    XDisplay::setFocus(each.focus);
    EXPECT_TRUE(pauses()) << "the game stopping with the focus in " << each.name << "\n" << client->log();
    XDisplay::setFocus(holder);
    ASSERT_TRUE(resumes()) << "the game going on with the focus back from " << each.name << "\n" << client->log();
  }
}

// A box or page that another program destroys while it holds the focus is
// closed and hands the focus back to the game's window: not one tick is
// missed on the way.
TEST_P(ClientFocusAwayTest, AWindowOfTheGamesDestroyedByAnotherProgramHandsTheFocusBackWithoutAStop) {
  if (GetParam().shown == Shown::Nothing) GTEST_SKIP() << "no window of the game's own to destroy";
  const unsigned long holder = startWithTheFocusIn(GetParam().shown);
  ASSERT_NE(holder, 0u) << "the focus in the game's windows\n" << client->log();
  const long from = nextSample();
  ASSERT_TRUE(client->waitForLog("sample: frame " + std::to_string(from) + ",", kWaitSeconds));
  XDisplay::destroyWindow(holder);
  ASSERT_TRUE(client->waitForLog("another program destroyed its window", kWaitSeconds)) << client->log();
  const unsigned long game = XDisplay::windowTitled("gxclient");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  while (XDisplay::focus() != game && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(XDisplay::focus(), game) << "the focus back in the game's window\n" << client->log();
  const long to = nextSample() + kSampleEvery;
  EXPECT_EQ(ticksBetween(from, to), to - from) << "ticks from before the window went to after the focus came back\n"
                                               << client->log();
}

INSTANTIATE_TEST_SUITE_P(Away, ClientFocusAwayTest,
                         ::testing::Values(FocusAway{"NothingShown", Shown::Nothing},
                                           FocusAway{"PageShown", Shown::Page}, FocusAway{"BoxShown", Shown::Box}),
                         [](const ::testing::TestParamInfo<FocusAway>& info) { return std::string(info.param.name); });

// What moves the focus after the player closed the game's box with Escape:
// nothing (no window manager), or also a compositor that, as the game's
// window takes the focus back without it, puts the focus in no window for a
// moment before it gives it to that window; one that names the active
// window on the root window (as weston does), or one that names none.
struct AfterTheBox {
  const char* name;
  bool compositor;
  bool namesActive;
};

void PrintTo(const AfterTheBox& after, std::ostream* out) { *out << after.name; }

// A test that plays a compositor naming the active window stops naming it
// when it ends.
class ClientUnderACompositorTest : public ClientPageFocusTest {
 protected:
  void TearDown() override {
    XDisplay::stopNamingActiveWindow();
    ClientPageFocusTest::TearDown();
  }
};

class ClientBoxClosedTest : public ClientUnderACompositorTest, public ::testing::WithParamInterface<AfterTheBox> {};

// Closing the box hands the focus back to the game's window without one
// tick missed, whatever the compositor does with it on the way; once it has
// settled, another program putting the focus in no window stops the game.
TEST_P(ClientBoxClosedTest, ClosingTheBoxNeverStopsTheGameAndAnotherProgramTakingTheFocusAfterDoes) {
  const bool compositor = GetParam().compositor;
  const unsigned long box = startWithTheFocusIn(Shown::Box);
  ASSERT_NE(box, 0u) << "the focus in the box\n" << client->log();
  const unsigned long game = XDisplay::windowTitled("gxclient");
  const bool namesActive = GetParam().namesActive;
  if (namesActive) XDisplay::nameActiveWindow(box);
  const long from = nextSample();
  ASSERT_TRUE(client->waitForLog("sample: frame " + std::to_string(from) + ",", kWaitSeconds));
  ASSERT_TRUE(closeBoxByEscape("Notice")) << "Escape did not close the box\n" << client->log();
  ASSERT_TRUE(focusComesTo(game)) << "the game's window taking the focus back\n" << client->log();
  if (compositor) {
    // The compositor answers the game's taking the focus: none for a
    // while (two sample lines of the game's), then the game's window.
    XDisplay::setFocus(0);
    const long blank = nextSample();
    ASSERT_TRUE(client->waitForLog("sample: frame " + std::to_string(blank + kSampleEvery) + ",", kWaitSeconds));
    // The game leaves the focus to a compositor that names the active
    // window rather than take it back again at every frame.
    if (namesActive) {
      EXPECT_EQ(XDisplay::focus(), 0u) << "the focus while the compositor holds it\n" << client->log();
    }
    if (namesActive) XDisplay::nameActiveWindow(game);
    XDisplay::setFocus(game);
  }
  const long to = nextSample() + kSampleEvery;
  EXPECT_EQ(ticksBetween(from, to), to - from) << "ticks from before the box closed to after the focus settled\n"
                                               << client->log();

  // The pointer rests on the game's window, where a focus in no window
  // sends the keys.
  ASSERT_TRUE(XDisplay::movePointer(originX + 100, originY + 700));
  XDisplay::setFocus(0);
  EXPECT_TRUE(pauses()) << "the game stopping with the focus in no window\n" << client->log();
  XDisplay::setFocus(game);
  EXPECT_TRUE(resumes()) << "the game going on with the focus back\n" << client->log();
}

INSTANTIATE_TEST_SUITE_P(Closed, ClientBoxClosedTest,
                         ::testing::Values(AfterTheBox{"NoWindowManager", false, false},
                                           AfterTheBox{"CompositorPuttingTheFocusInNoWindowFirst", true, true},
                                           AfterTheBox{"CompositorNamingNoActiveWindow", true, false}),
                         [](const ::testing::TestParamInfo<AfterTheBox>& info) { return std::string(info.param.name); });

// Where the player goes right after closing the box, while a compositor
// that names the active window (as weston does) still holds the focus in no
// window: into another client's window, which takes the focus, or to a
// window of the compositor's own, for which it names no window active.
struct Leaving {
  const char* name;
  bool toAnotherClient;
};

void PrintTo(const Leaving& leaving, std::ostream* out) { *out << leaving.name; }

class ClientLeftAfterTheBoxTest : public ClientUnderACompositorTest, public ::testing::WithParamInterface<Leaving> {};

// No window of the game's hears of the player leaving then: the game must
// ask, and stop.
TEST_P(ClientLeftAfterTheBoxTest, LeavingWhileTheCompositorHoldsTheFocusInNoWindowStopsTheGameAndComingBackStartsIt) {
  const unsigned long box = startWithTheFocusIn(Shown::Box);
  ASSERT_NE(box, 0u) << "the focus in the box\n" << client->log();
  const unsigned long game = XDisplay::windowTitled("gxclient");
  XDisplay::nameActiveWindow(box);
  const long from = nextSample();
  ASSERT_TRUE(client->waitForLog("sample: frame " + std::to_string(from) + ",", kWaitSeconds));
  ASSERT_TRUE(closeBoxByEscape("Notice")) << "Escape did not close the box\n" << client->log();
  ASSERT_TRUE(focusComesTo(game)) << "the game's window taking the focus back\n" << client->log();
  // The compositor answers the game's taking the focus, still naming the
  // box active; the game runs on meanwhile.
  XDisplay::setFocus(0);
  const long blank = nextSample() + kSampleEvery;
  EXPECT_EQ(ticksBetween(from, blank), blank - from) << "ticks from before the box closed on\n" << client->log();
  ASSERT_EQ(XDisplay::focus(), 0u) << "the focus while the compositor holds it\n" << client->log();

  unsigned long other = 0;
  if (GetParam().toAnotherClient) {
    other = XDisplay::focusOtherWindow(0, 0);
    ASSERT_NE(other, 0u);
  } else {
    XDisplay::nameActiveWindow(0);
  }
  EXPECT_TRUE(pauses()) << "the game stopping with the player gone\n" << client->log();
  XDisplay::nameActiveWindow(game);
  XDisplay::setFocus(game);
  EXPECT_TRUE(resumes()) << "the game going on with the player back\n" << client->log();
  XDisplay::destroyWindow(other);
}

INSTANTIATE_TEST_SUITE_P(Closed, ClientLeftAfterTheBoxTest,
                         ::testing::Values(Leaving{"ToAnotherClientsWindow", true},
                                           Leaving{"ToAWindowOfTheCompositors", false}),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

struct BoxOverPage {
  const char* name;
  bool pageLoads;  // else it fails and the engine's "Network Error" box shows over it
};

void PrintTo(const BoxOverPage& box, std::ostream* out) { *out << box.name; }

class ClientBoxOverPageTest : public ClientPageFocusTest, public ::testing::WithParamInterface<BoxOverPage> {};

TEST_P(ClientBoxOverPageTest, TheGameTicksOnAfterTheBoxClosesAndAfterThePageClosesByItsDoneButton) {
  const std::string title = GetParam().pageLoads ? "Notice" : "Network Error";
  // Port 1 is on the browser engine's blocked list: the load fails at once.
  startClient(30, GetParam().pageLoads ? std::string() : "http://127.0.0.1:1/nothing",
              GetParam().pageLoads ? 60 : 0);
  ASSERT_TRUE(client->waitForLog("tick 30\n", kWaitSeconds));
  ASSERT_TRUE(XDisplay::windowOrigin("gxclient", originX, originY)) << "the client's window";
  // Away from the centre, where the box shows.
  const int x = 100;
  const int y = 700;
  if (GetParam().pageLoads) {
    ASSERT_TRUE(pageShowsAt(x, y, true)) << "the page on the display";
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  while (!windowTitled(title) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(windowTitled(title)) << "no box over the page\n" << client->log();

  // The pointer rests on the box, as a player's does, and is over the page
  // once the box has gone: where the focus falls to the root window, the
  // toolkit tells the window under the pointer that it has the focus.
  int boxX = 0;
  int boxY = 0;
  ASSERT_TRUE(XDisplay::windowOrigin(title, boxX, boxY));
  ASSERT_TRUE(XDisplay::movePointer(boxX + 8, boxY + 8));  // in the box's border
  ASSERT_TRUE(closeBoxByEscape(title)) << "Escape did not close the box\n" << client->log();
  ASSERT_NE(XDisplay::pixel(originX + x, originY + y), kGameColour) << "the page closed with the box";
  long from = nextSample();
  EXPECT_EQ(ticksBetween(from, from + 2 * kSampleEvery), 2 * kSampleEvery) << "ticks after the box closed\n"
                                                                           << client->log();

  // The done button sits at the 40-point toolbar's left end.
  ASSERT_TRUE(XDisplay::click(originX + 24, originY + 20));
  const auto closing = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWaitSeconds);
  while (XDisplay::pixel(originX + x, originY + y) != kGameColour && std::chrono::steady_clock::now() < closing) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(XDisplay::pixel(originX + x, originY + y), kGameColour) << "the game after its page closed";
  from = nextSample();
  EXPECT_EQ(ticksBetween(from, from + 2 * kSampleEvery), 2 * kSampleEvery) << "ticks after the page closed\n"
                                                                           << client->log();
}

INSTANTIATE_TEST_SUITE_P(Boxes, ClientBoxOverPageTest,
                         ::testing::Values(BoxOverPage{"NetworkErrorOverAFailedPage", false},
                                           BoxOverPage{"GameBoxOverALoadedPage", true}),
                         [](const ::testing::TestParamInfo<BoxOverPage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gx::test
