// A stop signal that the game cannot heed: its first load never returns,
// spinning or waiting on a server that never answers, so the frame at which
// the first signal ends the run never comes. A second signal ends the
// process at once, killed by that signal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// The client's start under the sanitizers on a loaded machine, many times over.
constexpr double kStartSeconds = 120;
// The time a second signal has to end the game: its code stops running.
constexpr double kEndSeconds = 5;
// The kernel's ending of the rest: a sanitizers' build's memory freed, which
// on a machine loaded three times over took 7.7 s, many times over.
constexpr double kTeardownSeconds = 120;
// How long the game is left with only the first signal.
constexpr auto kBetweenSignals = std::chrono::seconds(2);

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

struct StuckLoad {
  const char* name;
  bool waitsOnServer;  // else it spins
  int first;
  int second;
};

const StuckLoad kStuckLoads[] = {
    {"spinning, interrupted twice", false, SIGINT, SIGINT},
    {"waiting on a server, interrupted twice", true, SIGINT, SIGINT},
    {"spinning, interrupted then terminated", false, SIGINT, SIGTERM},
};

TEST(ClientStopSignalsTest, ASecondStopSignalEndsAGameStuckInItsFirstLoadKilledByThatSignal) {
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
    ClientProcess::Options options;
    options.arguments = {GX_CLIENT_PATH, game, "--headless", "--documents", scratch / "documents"};
    options.logPath = scratch / "client.log";
    options.environment = {{"GX_CACHES_DIR", scratch / "caches"}};
    ClientProcess client(options);
    ASSERT_TRUE(client.waitForLog("game: loading", kStartSeconds));
    client.signal(c.first);
    std::this_thread::sleep_for(kBetweenSignals);
    client.signal(c.second);
    if (!client.waitForExitToBegin(kEndSeconds)) continue;  // failed; killed as it goes
    EXPECT_EQ(client.waitForSignal(kTeardownSeconds), c.second) << client.log();
  }
}

}  // namespace
}  // namespace gx::test
