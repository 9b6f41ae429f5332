// Stop signals as terminals, launchers and tools send them. One stop often
// comes as two signals moments apart (a launcher that passes Ctrl-C on, a
// quick double press): the game ends in order, its save at the end whole.
// A game that cannot heed the first (its first load never returns,
// spinning or waiting on a server that never answers) ends at the first
// signal a second or more after it, killed by that signal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualXServer.h"

namespace gx::test {
namespace {

using std::chrono::milliseconds;

// The client's start under the sanitizers on a loaded machine, many times over.
constexpr double kStartSeconds = 120;
// The same for a whole run's end: the last frame, the save, the teardown.
constexpr double kEndInOrderSeconds = 120;
// The time a signal that ends a stuck game has to end it: its code stops running.
constexpr double kEndSeconds = 5;
// The kernel's ending of the rest: a sanitizers' build's memory freed, which
// on a machine loaded three times over took 7.7 s, many times over.
constexpr double kTeardownSeconds = 120;
// A signal sent is taken at the process's next turn on a processor.
constexpr double kTakenSeconds = 30;

// The client headless on `game`, its folders and last screenshot in `scratch`.
ClientProcess::Options stopTestOptions(const TemporaryFolder& scratch, const std::string& game) {
  ClientProcess::Options options;
  options.arguments = {GX_CLIENT_PATH, game, "--headless", "--documents", scratch / "documents",
                       "--screenshot", scratch / "last.png"};
  options.logPath = scratch / "client.log";
  options.environment = {{"GX_CACHES_DIR", scratch / "caches"}};
  return options;
}

// A game that saves as it ends, as games do in their running scene's
// "exit": about 3 MB written in place (opening the file empties the old
// save), over a while, as a big save takes on a phone; then a setting. It
// says when its scene has entered: a stop before that ends a run that has
// no running scene.
constexpr size_t kSaveHalf = 1536 * 1024;
const std::string kSaveStart = "new save\n";
const std::string kSaveEnd = "\nend of save\n";

const std::string kSavingGame =
    "local scene = CCScene:create()\n"
    "scene:addChild(CCLayer:create())\n"
    "scene:registerScriptHandler(function(event)\n"
    "  if event.name == 'enter' then print('game: started') end\n"
    "  if event.name ~= 'exit' then return end\n"
    "  local path = CCFileUtils:sharedFileUtils():getWriteablePath() .. 'save.dat'\n"
    "  local save = assert(io.open(path, 'w'))\n"
    "  save:write('new save\\n', string.rep('x', " +
    std::to_string(kSaveHalf) +
    "))\n"
    "  local started = os.clock()\n"
    "  while os.clock() - started < 0.2 do end\n"
    "  save:write(string.rep('y', " +
    std::to_string(kSaveHalf) +
    "), '\\nend of save\\n')\n"
    "  save:close()\n"
    "  CCUserDefault:sharedUserDefault():setStringForKey('saved', 'at exit')\n"
    "end)\n"
    "CCDirector:sharedDirector():runWithScene(scene)\n";

// The saving game in `scratch`, an old save beside it.
std::string writeSavingGame(const TemporaryFolder& scratch) {
  scratch.write("game/script/main.lua", kSavingGame);
  scratch.write("documents/save.dat", "old save\n");
  return scratch / "game";
}

// The saving game ended in order after a stop: exit status 0, the stop
// logged, the save whole and new, the setting written, the last screenshot
// taken.
void expectEndedInOrder(const TemporaryFolder& scratch, int status, const std::string& log) {
  EXPECT_EQ(status, 0) << log;
  EXPECT_NE(log.find("GX: stopped by signal "), std::string::npos) << log;
  const std::string save = TemporaryFolder::read(scratch / "documents/save.dat");
  EXPECT_EQ(save.size(), kSaveStart.size() + 2 * kSaveHalf + kSaveEnd.size()) << log;
  EXPECT_EQ(save.compare(0, kSaveStart.size(), kSaveStart), 0) << save.substr(0, 40);
  EXPECT_TRUE(save.size() >= kSaveEnd.size() &&
              save.compare(save.size() - kSaveEnd.size(), kSaveEnd.size(), kSaveEnd) == 0)
      << "the save ends: " << save.substr(save.size() - std::min<size_t>(save.size(), 40));
  EXPECT_NE(TemporaryFolder::read(scratch / "documents/UserDefault.xml").find("<saved>at exit</saved>"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("GX: screenshot: " + scratch / "last.png"), std::string::npos) << log;
}

// A launcher as run scripts and containers' entry scripts are written: it
// passes a stop on to the game it started, and ends with the game's status.
const char* const kPassingOnLauncher =
    "trap 'kill -TERM \"$child\" 2>/dev/null' INT TERM\n"
    "\"$@\" &\n"
    "child=$!\n"
    "status=0\n"
    "while kill -0 \"$child\" 2>/dev/null; do wait \"$child\"; status=$?; done\n"
    "exit \"$status\"\n";

// Where the game draws: headless, or in a window whose GL context GLX makes
// (a display with the GLX extension), or EGL (one without).
struct StopSurface {
  const char* name;
  bool window;
  std::vector<std::string> serverOptions;
  const char* context;  // the API the window's line names
};

const StopSurface kStopSurfaces[] = {
    {"Headless", false, {}, nullptr},
    {"GlxWindow", true, {}, "GLX"},
    {"EglWindow", true, {"-extension", "GLX"}, "EGL"},
};

void PrintTo(const StopSurface& surface, std::ostream* out) { *out << surface.name; }

class ClientLauncherStopTest : public ::testing::TestWithParam<StopSurface> {};

TEST_P(ClientLauncherStopTest, OneCtrlCThroughALauncherThatPassesItOnEndsTheGameInOrder) {
  // The terminal sends SIGINT to its foreground job, the launcher and the
  // game; the launcher sends the game a SIGTERM moments later.
  const StopSurface& surface = GetParam();
  std::unique_ptr<VirtualXServer> server;
  if (surface.window) {
    server = std::make_unique<VirtualXServer>(1280, 1024, surface.serverOptions);
    if (server->display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) to start";
  }
  TemporaryFolder scratch;
  ClientProcess::Options options = stopTestOptions(scratch, writeSavingGame(scratch));
  if (server) {
    options.arguments.erase(std::find(options.arguments.begin(), options.arguments.end(), "--headless"));
    const auto display = server->environment();
    options.environment.insert(options.environment.end(), display.begin(), display.end());
  }
  options.arguments.insert(options.arguments.begin(), {"/bin/sh", "-c", kPassingOnLauncher, "launcher"});
  ClientProcess launcher(options);
  ASSERT_TRUE(launcher.waitForLog("game: started", kStartSeconds));
  launcher.signalGroup(SIGINT);
  const int status = launcher.wait(kEndInOrderSeconds);
  const std::string log = launcher.log();
  expectEndedInOrder(scratch, status, log);
  // Two threads may take the two signals at once: either can be the first.
  EXPECT_NE(log.find("GX: 1 more stop signal within 1 s of the first, taken as the same stop"), std::string::npos)
      << log;
  if (surface.context) {
    EXPECT_NE(log.find(std::string("GX: window GL context: ") + surface.context), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, ClientLauncherStopTest, ::testing::ValuesIn(kStopSurfaces),
                         [](const ::testing::TestParamInfo<StopSurface>& info) {
                           return std::string(info.param.name);
                         });

TEST(ClientStopSignalsTest, AQuickDoubleCtrlCEndsTheGameInOrderWithItsSaveWhole) {
  for (const milliseconds apart : {milliseconds(20), milliseconds(100)}) {
    SCOPED_TRACE(std::to_string(apart.count()) + " ms apart");
    TemporaryFolder scratch;
    ClientProcess client(stopTestOptions(scratch, writeSavingGame(scratch)));
    ASSERT_TRUE(client.waitForLog("game: started", kStartSeconds));
    client.signal(SIGINT);
    // Two presses, not one: the first is taken before the second comes.
    ASSERT_TRUE(client.waitForSignalsTaken(kTakenSeconds));
    std::this_thread::sleep_for(apart);
    client.signal(SIGINT);
    const int status = client.wait(kEndInOrderSeconds);
    expectEndedInOrder(scratch, status, client.log());
  }
}

// A TCP server on the loopback address that takes connections (the kernel
// completes them) and never answers.
class SilentServer {
 public:
  SilentServer() {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 4) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    m_port = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (m_fd >= 0) close(m_fd);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  /// 0 when it could not listen.
  int port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
};

// A signal sent to the stuck game, at a time after the first.
struct Stop {
  int signal;
  milliseconds after;
};

struct StuckLoad {
  const char* name;
  bool waitsOnServer;       // else it spins
  std::vector<Stop> stops;  // the last ends the game; the earlier ones leave it running
};

const StuckLoad kStuckLoads[] = {
    {"spinning, interrupted twice", false, {{SIGINT, milliseconds(0)}, {SIGINT, milliseconds(2000)}}},
    {"waiting on a server, interrupted twice", true, {{SIGINT, milliseconds(0)}, {SIGINT, milliseconds(2000)}}},
    {"spinning, interrupted then terminated", false, {{SIGINT, milliseconds(0)}, {SIGTERM, milliseconds(2000)}}},
    {"spinning, interrupted twice at once, then again",
     false,
     {{SIGINT, milliseconds(0)}, {SIGINT, milliseconds(100)}, {SIGINT, milliseconds(1500)}}},
};

TEST(ClientStopSignalsTest, AGameStuckInItsFirstLoadEndsAtTheFirstSignalASecondAfterTheFirstKilledByIt) {
  SilentServer server;
  ASSERT_NE(server.port(), 0) << "no loopback server";
  for (const StuckLoad& c : kStuckLoads) {
    SCOPED_TRACE(c.name);
    TemporaryFolder scratch;
    const std::string game = scratch.makeFolder("game");
    const std::string stuck = c.waitsOnServer ? "local connection = assert(require('socket.core').tcp())\n"
                                                "assert(connection:connect('127.0.0.1', " +
                                                    std::to_string(server.port()) +
                                                    "))\n"
                                                    "print('game: loading')\n"
                                                    "connection:receive('*l')\n"
                                              : "print('game: loading')\n"
                                                "while true do end\n";
    scratch.write("game/script/main.lua", stuck);
    ClientProcess client(stopTestOptions(scratch, game));
    ASSERT_TRUE(client.waitForLog("game: loading", kStartSeconds));
    client.signal(c.stops.front().signal);
    // The game times the later signals from when it took the first.
    ASSERT_TRUE(client.waitForSignalsTaken(kTakenSeconds));
    const auto first = std::chrono::steady_clock::now();
    for (size_t i = 1; i < c.stops.size(); ++i) {
      std::this_thread::sleep_until(first + c.stops[i].after);
      EXPECT_TRUE(client.runs()) << "ended before the signal " << c.stops[i].after.count() << " ms after the first\n"
                                 << client.log();
      client.signal(c.stops[i].signal);
    }
    if (!client.waitForExitToBegin(kEndSeconds)) continue;  // failed; killed as it goes
    EXPECT_EQ(client.waitForSignal(kTeardownSeconds), c.stops.back().signal) << client.log();
  }
}

}  // namespace
}  // namespace gx::test
