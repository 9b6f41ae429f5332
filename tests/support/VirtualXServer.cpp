/*
 * Runs Xvfb as a child process and learns its display number through a pipe. The constructor forks
 * only if the session bus has an address, and m_display stays empty on every failure. The
 * destructor stops whatever child was forked, including one that never answered.
 */
#include "VirtualXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "ChildProcess.h"

namespace gx::test {

namespace {
constexpr std::chrono::seconds kStartLimit{30};
constexpr std::chrono::seconds kStopLimit{10};
}  // namespace

VirtualXServer::VirtualXServer(int width, int height, const std::vector<std::string>& options) {
  if (m_bus.address().empty()) return;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return;
  // The child inherits the pipe's write end across exec, and Xvfb is told its number as text.
  const std::string fd = std::to_string(pipeFds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                                   "-nolisten", "tcp", "-noreset"};
  for (const std::string& option : options) argv.push_back(option.c_str());
  argv.push_back(nullptr);
  m_pid = fork();
  if (m_pid == 0) {
    close(pipeFds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execvp("Xvfb", const_cast<char* const*>(argv.data()));
    // Reached only if exec fails; _exit skips the exit handlers and stdio flushing copied from the
    // test process.
    _exit(127);
  }
  // The parent must drop its own write end, or a dead child would never show as end of file.
  close(pipeFds[1]);
  // Xvfb writes its display number once it accepts clients; end of file
  // when it could not start.
  std::string number;
  const bool answered = m_pid > 0 && readLineWithin(pipeFds[0], number, kStartLimit);
  close(pipeFds[0]);
  if (!answered || number.empty()) {
    std::fprintf(stderr, "Xvfb did not start: no display number within %lld s (is the xvfb package installed?)\n",
                 static_cast<long long>(kStartLimit.count()));
    return;
  }
  // Display number 5 becomes ":5".
  m_display = ":" + number;
}

std::vector<std::pair<std::string, std::string>> VirtualXServer::environment() const {
  return {{"DISPLAY", m_display}, {"DBUS_SESSION_BUS_ADDRESS", m_bus.address()}};
}

VirtualXServer::~VirtualXServer() {
  // The pid is -1 when no fork was tried or it failed; kill with -1 would signal every process it
  // may.
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  if (!waitForChild(m_pid, status, kStopLimit)) {
    std::fprintf(stderr, "Xvfb %s did not end within %lld s of SIGTERM: killed\n", m_display.c_str(),
                 static_cast<long long>(kStopLimit.count()));
  }
}

}  // namespace gx::test
