// The child-process harness the client's runs go through: what a child wrote
// before it ended is read, and its exit status is kept, however its end was
// noticed; a child given up on goes with everything it started; and no
// child is given a display without a session bus.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "ClientProcess.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

constexpr double kChildSeconds = 30;  // a shell's start on a loaded machine, many times over

// A shell running `script`, its log in `folder`.
ClientProcess::Options shellScript(const TemporaryFolder& folder, const char* script, const char* log) {
  ClientProcess::Options options;
  options.arguments = {"/bin/sh", "-c", script};
  options.logPath = folder / log;
  return options;
}

TEST(ClientProcessTest, AChildThatWroteTheLineAndEndedIsNotAFailure) {
  TemporaryFolder folder;
  ClientProcess child(shellScript(folder, "echo ready; exit 3", "child.log"));
  // Waiting for a line it never writes notices its end.
  EXPECT_NONFATAL_FAILURE(child.waitForLog("never written", kChildSeconds), "the process ended before its log said");
  EXPECT_TRUE(child.waitForLog("ready", kChildSeconds));
  EXPECT_EQ(child.wait(kChildSeconds), 3);
  EXPECT_EQ(child.wait(kChildSeconds), 3);
}

// A child killed by a signal answers that signal; one that exited is not
// taken for one.
TEST(ClientProcessTest, AChildKilledByASignalAnswersThatSignal) {
  TemporaryFolder folder;
  ClientProcess killed(shellScript(folder, "kill -TERM $$", "killed.log"));
  EXPECT_EQ(killed.waitForSignal(kChildSeconds), SIGTERM);
  EXPECT_EQ(killed.waitForSignal(kChildSeconds), SIGTERM);

  ClientProcess exited(shellScript(folder, "exit 0", "exited.log"));
  int signal = 0;
  EXPECT_NONFATAL_FAILURE(signal = exited.waitForSignal(kChildSeconds), "exited with status 0, not by a signal");
  EXPECT_EQ(signal, -1);
}

// Whether process `pid` has ended (a zombie nobody reaps counts).
bool hasEnded(const std::string& pid) {
  const std::string stat = TemporaryFolder::read("/proc/" + pid + "/stat");
  const size_t end = stat.rfind(')');
  return end == std::string::npos || stat.compare(end + 1, 3, " Z ") == 0;
}

// A child that does not end in time is killed with what it started: here a
// sleep in the background, as a bus launcher the client forked would be.
TEST(ClientProcessTest, AChildGivenUpOnEndsWithEverythingItStarted) {
  TemporaryFolder folder;
  const std::string script = "sleep 1000 & echo $! > '" + (folder / "sleep.pid") + "'; echo started; wait";
  ClientProcess child(shellScript(folder, script.c_str(), "child.log"));
  ASSERT_TRUE(child.waitForLog("started", kChildSeconds));
  const std::string sleepPid = std::to_string(std::stol(TemporaryFolder::read(folder / "sleep.pid")));
  EXPECT_NONFATAL_FAILURE(child.wait(0.1), "killed, with every process it started (its process group)");
  // The kernel ends a killed process at once; a loaded machine may take a
  // moment to run it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!hasEnded(sleepPid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(hasEnded(sleepPid)) << "the background sleep still runs";
}

// A display without a session bus is refused before anything starts; a bus
// named at any address, the user's bus in the runtime folder, or no
// display, is not.
TEST(ClientProcessTest, ADisplayWithoutASessionBusIsRefused) {
  TemporaryFolder folder;
  // A runtime folder with the user's bus socket in it, and one without.
  const std::string withBus = folder.makeFolder("with-bus");
  const std::string withoutBus = folder.makeFolder("without-bus");
  const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s/bus", withBus.c_str());
  ASSERT_EQ(bind(bus, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  struct Case {
    const char* display;
    const char* bus;
    std::string runtimeFolder;
    bool refused;
  };
  const Case cases[] = {
      {":99", "", "", true},
      {":99", "", withoutBus, true},
      {":99", "unix:path=/nonexistent", "", false},
      {":99", "", withBus, false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("DISPLAY=") + c.display + " DBUS_SESSION_BUS_ADDRESS=" + c.bus +
                 " XDG_RUNTIME_DIR=" + c.runtimeFolder);
    ClientProcess::Options options = shellScript(folder, "exit 0", "child.log");
    options.environment = {
        {"DISPLAY", c.display}, {"DBUS_SESSION_BUS_ADDRESS", c.bus}, {"XDG_RUNTIME_DIR", c.runtimeFolder}};
    if (c.refused) {
      EXPECT_NONFATAL_FAILURE(ClientProcess refused(options), "has no session bus (DBUS_SESSION_BUS_ADDRESS)");
    } else {
      ClientProcess child(options);
      EXPECT_EQ(child.wait(kChildSeconds), 0);
    }
  }
  close(bus);
}

}  // namespace
}  // namespace gx::test
