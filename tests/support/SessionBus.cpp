#include "SessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "ChildProcess.h"

extern char** environ;

namespace gx::test {

namespace {

constexpr std::chrono::seconds kStartLimit{30};
constexpr std::chrono::seconds kStopLimit{10};
// The descriptor the bus writes its address to.
constexpr int kAddressFd = 3;

// A session bus that listens in `folder`, lets its clients talk to one
// another, and knows no service it could start.
std::string configuration(const std::string& folder) {
  return "<busconfig>\n"
         "  <type>session</type>\n"
         "  <listen>unix:dir=" + folder + "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

}  // namespace

SessionBus::SessionBus() {
  const std::string config = m_folder.write("session.conf", configuration(m_folder.path()));
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kAddressFd);
  // In a process group of its own, so that a stop that fails ends
  // everything it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  std::string program = "dbus-daemon", noFork = "--nofork", noPidFile = "--nopidfile",
              configFile = "--config-file=" + config, printAddress = "--print-address=" + std::to_string(kAddressFd);
  char* const argv[] = {program.data(), noFork.data(), noPidFile.data(), configFile.data(), printAddress.data(),
                        nullptr};
  const int error = posix_spawnp(&m_pid, "dbus-daemon", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (error != 0) m_pid = -1;
  // The bus writes its address once it accepts clients; end of file when
  // it could not start.
  std::string address;
  const bool answered = m_pid > 0 && readLineWithin(pipeFds[0], address, kStartLimit);
  close(pipeFds[0]);
  if (!answered || address.empty()) {
    std::fprintf(stderr, "dbus-daemon did not start: no bus address within %lld s (%s; is the dbus-daemon "
                 "package installed?)\n", static_cast<long long>(kStartLimit.count()),
                 error != 0 ? std::strerror(error) : "it wrote none");
    return;
  }
  m_address = address;
}

SessionBus::~SessionBus() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  if (!waitForChild(m_pid, status, kStopLimit)) {
    std::fprintf(stderr, "dbus-daemon %s did not end within %lld s of SIGTERM: killed with its process group\n",
                 m_address.c_str(), static_cast<long long>(kStopLimit.count()));
  }
}

}  // namespace gx::test
