// The game client in a window on the virtual display, with its own life
// cycle: a script counts the scheduler's ticks and opens an in-game page;
// the game goes on while the page shows and after its done button closes
// it, and stops when another application takes the focus. There is no
// window manager: a page takes the focus when it opens, and nothing gives
// it back but the client.
#include <gtest/gtest.h>

#include <json/json.h>
#include <signal.h>

#include <memory>
#include <string>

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
// Display refreshes between two of the client's sample lines.
constexpr long kSampleEvery = 30;

// Each tick is written down; the page opens at tick OPEN_AT_TICK or at the
// first touch on the game, whichever comes first.
const char* const kScript =
    "local scene = CCScene:create()\n"
    "local layer = CCLayer:create()\n"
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

  /// Starts the client; its page opens at tick `openAtTick` (0: never) or
  /// at the first touch.
  void startClient(long openAtTick) {
    const std::string game = scratch.makeFolder("game");
    scratch.write("game/script/main.lua", "PAGE = '" + server->httpUrl("/notice") + "'\nOPEN_AT_TICK = " +
                                              std::to_string(openAtTick) + "\n" + std::string(kScript));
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

}  // namespace
}  // namespace gx::test
