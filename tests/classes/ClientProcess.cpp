/*
 * Starts a program with posix_spawn in a process group of its own, then watches it through
 * waitpid, its log file and /proc until it ends or a deadline passes. The constructor stores a
 * positive m_pid only on success; a refusal, a failed spawn or a timed-out wait for the end leaves
 * -1, which the other process calls check before acting. hasEnded and waitForEnd reap the child
 * once and keep its status in m_status, with m_ended guarding against a second waitpid. The
 * destructor kills whatever remains, so an object can be dropped at any stage.
 */
#include "ClientProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TemporaryFolder.h"

extern char** environ;

namespace gx::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollPeriod = std::chrono::milliseconds(20);

Clock::time_point deadlineAfter(double seconds) {
  // The cast turns fractional seconds into the clock's own ticks; without it the sum would be a
  // time point of another type, which does not convert implicitly to the return type. The steady
  // clock keeps deadlines unaffected by changes of the system time.
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// This process's environment with the given variables added or replaced.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) {
    bool replaced = false;
    for (const auto& change : changes) {
      // The "=" belongs to the prefix so that changing GX does not also drop GX_CACHES_DIR.
      const std::string prefix = change.first + "=";
      replaced |= std::strncmp(*entry, prefix.c_str(), prefix.size()) == 0;
    }
    if (!replaced) entries.emplace_back(*entry);
  }
  for (const auto& change : changes) entries.push_back(change.first + "=" + change.second);
  return entries;
}

// The value of `name` in `environment` ("NAME=value" entries); empty when
// it is not there.
std::string valueIn(const std::vector<std::string>& environment, const std::string& name) {
  for (const std::string& entry : environment) {
    if (entry.compare(0, name.size() + 1, name + "=") == 0) return entry.substr(name.size() + 1);
  }
  return "";
}

// Whether a program with `environment` finds a session bus without
// launching one: one named, or the user's bus in the runtime folder.
bool namesASessionBus(const std::vector<std::string>& environment) {
  const std::string runtimeFolder = valueIn(environment, "XDG_RUNTIME_DIR");
  // The word struct is needed: stat names both a type and the function called below.
  struct stat socket {};
  // With XDG_RUNTIME_DIR=/run/user/1000 the path tested is /run/user/1000/bus, and only a socket
  // there counts, not a plain file.
  return !valueIn(environment, "DBUS_SESSION_BUS_ADDRESS").empty() ||
         (!runtimeFolder.empty() && stat((runtimeFolder + "/bus").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode));
}

// The pointers lead into the strings of `texts`, which must outlive them and stay unchanged until
// the spawn. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ClientProcess::ClientProcess(const Options& options) : m_logPath(options.logPath) {
  for (const std::string& argument : options.arguments) m_command += (m_command.empty() ? "" : " ") + argument;
  std::vector<std::string> arguments = options.arguments;
  std::vector<std::string> environment = environmentWith(options.environment);
  // Judged on the merged environment, so a DISPLAY inherited from this process counts as much as
  // one given in the options.
  if (!valueIn(environment, "DISPLAY").empty() && !namesASessionBus(environment)) {
    ADD_FAILURE() << "not started: " << m_command << "\nits display (DISPLAY=" << valueIn(environment, "DISPLAY")
                  << ") has no session bus (DBUS_SESSION_BUS_ADDRESS): what it starts on the display would fork "
                     "a bus launcher, which can hang. Give it the variables of a display of the test's own "
                     "(VirtualXServer::environment()).";
    return;
  }
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order added. The log is opened before the change of folder, so a
  // relative log path is resolved against this process's folder.
  posix_spawn_file_actions_addopen(&actions, 1, m_logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Duplicating the descriptor, rather than opening the file twice, makes both streams share one
  // write position, so neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose number is the child's own pid; that is why kill(-m_pid)
  // elsewhere reaches the whole group.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the first argument must be a path. It returns the error
  // number itself instead of setting errno.
  const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    ADD_FAILURE() << "cannot start " << m_command << ": " << std::strerror(error);
    return;
  }
  m_pid = pid;
}

ClientProcess::~ClientProcess() {
  // Needed before any kill: with m_pid at -1, kill(m_pid) would address every process this one may
  // signal.
  if (m_pid <= 0) return;
  // What the group's first process started may outlive it.
  kill(-m_pid, SIGKILL);
  if (m_ended) return;
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
}

bool ClientProcess::hasEnded() {
  // WNOHANG makes waitpid return 0 at once while the child runs. Once reaped, the pid may be
  // reused, so m_ended stops further calls.
  if (!m_ended && m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == m_pid) m_ended = true;
  return m_ended;
}

bool ClientProcess::waitForLog(const std::string& text, double seconds) {
  if (m_pid <= 0) return false;
  const auto deadline = deadlineAfter(seconds);
  for (;;) {
    // Whether it has ended is asked before the log is read: a line written
    // just before the end is then read before the end is judged.
    const bool ended = hasEnded();
    if (log().find(text) != std::string::npos) return true;
    if (ended) {
      ADD_FAILURE() << "the process ended before its log said \"" << text << "\": " << m_command << "\n" << log();
      return false;
    }
    // Checked after the log was read, so even a wait of 0 seconds looks once. A timeout here
    // leaves the process running.
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "the log did not say \"" << text << "\" within " << seconds << " s: " << m_command << "\n"
                    << log();
      return false;
    }
    std::this_thread::sleep_for(kPollPeriod);
  }
}

void ClientProcess::signal(int number) {
  if (m_pid > 0 && !m_ended) kill(m_pid, number);
}

void ClientProcess::signalGroup(int number) {
  if (m_pid > 0 && !m_ended) kill(-m_pid, number);
}

bool ClientProcess::waitForSignalsTaken(double seconds) {
  const auto deadline = deadlineAfter(seconds);
  for (;;) {
    // An ending process counts as success, one that was never started as failure.
    if (m_pid <= 0 || exitHasBegun()) return m_pid > 0;
    // A signal sent to a process waits in its shared queue, shown as a mask
    // in /proc/PID/status, until a thread takes it.
    const std::string status = TemporaryFolder::read("/proc/" + std::to_string(m_pid) + "/status");
    const size_t line = status.find("\nShdPnd:");
    // The mask is hexadecimal, signal n being bit n - 1: a waiting SIGINT (2) shows as 2, and zero
    // means none waits. When the line cannot be found, the loop tries again.
    if (line != std::string::npos && std::stoull(status.substr(line + 8), nullptr, 16) == 0) return true;
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "a signal still waited " << seconds << " s later: " << m_command << "\n" << log();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool ClientProcess::runs() { return m_pid > 0 && !exitHasBegun(); }

bool ClientProcess::waitForEnd(double seconds) {
  if (m_pid <= 0) return false;
  if (!m_ended) {
    // Set before the wait so that hasEnded, called later, does not reap a second time.
    m_ended = true;
    if (!waitForChild(m_pid, m_status, std::chrono::milliseconds(static_cast<long>(seconds * 1000)))) {
      // Makes later waits return false and the destructor do nothing.
      m_pid = -1;
      ADD_FAILURE() << "the process did not end within " << seconds
                    << " s: killed, with every process it started (its process group): " << m_command << "\n"
                    << log();
      return false;
    }
  }
  return true;
}

bool ClientProcess::exitHasBegun() {
  if (hasEnded()) return true;
  // /proc/PID/stat: "pid (name) state ppid ... flags" (the name may hold
  // spaces and parentheses: the fields start after the last ')'). The main
  // thread is a zombie once it ended, and marked exiting while it ends.
  std::string state;
  unsigned long flags = 0;
  const std::string stat = TemporaryFolder::read("/proc/" + std::to_string(m_pid) + "/stat");
  const size_t end = stat.rfind(')');
  if (end != std::string::npos) {
    std::istringstream rest(stat.substr(end + 1));
    int skipped = 0;
    // The five skipped fields are the parent, group, session, terminal and the terminal's
    // foreground group. They are read as signed since the last is -1 without a terminal. If the
    // file could not be read, state stays empty and flags 0, which counts as not exiting.
    rest >> state >> skipped >> skipped >> skipped >> skipped >> skipped >> flags;
  }
  constexpr unsigned long kExiting = 0x4;  // PF_EXITING
  return state == "Z" || state == "X" || (flags & kExiting) != 0;
}

bool ClientProcess::waitForExitToBegin(double seconds) {
  const auto deadline = deadlineAfter(seconds);
  for (;;) {
    if (m_pid <= 0) return false;
    if (exitHasBegun()) return true;
    if (Clock::now() > deadline) {
      ADD_FAILURE() << "the process still ran " << seconds << " s later: " << m_command << "\n" << log();
      return false;
    }
    std::this_thread::sleep_for(kPollPeriod);
  }
}

// An exit with status 3 gives 3. Later calls find m_ended set and decode the same m_status without
// waiting.
int ClientProcess::wait(double seconds) {
  if (!waitForEnd(seconds)) return -1;
  if (WIFSIGNALED(m_status)) {
    ADD_FAILURE() << "the process ended by signal " << WTERMSIG(m_status) << ": " << m_command;
    return -1;
  }
  return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

int ClientProcess::waitForSignal(double seconds) {
  if (!waitForEnd(seconds)) return -1;
  if (WIFEXITED(m_status)) {
    ADD_FAILURE() << "the process exited with status " << WEXITSTATUS(m_status) << ", not by a signal: " << m_command
                  << "\n" << log();
    return -1;
  }
  return WIFSIGNALED(m_status) ? WTERMSIG(m_status) : -1;
}

std::string ClientProcess::log() const { return TemporaryFolder::read(m_logPath); }

FinishedRun runToEnd(const ClientProcess::Options& options, double seconds) {
  ClientProcess process(options);
  FinishedRun run;
  run.status = process.wait(seconds);
  // Read after the wait, so it holds all the process wrote before ending; after a timeout it still
  // gives what was logged until then.
  run.log = process.log();
  return run;
}

}  // namespace gx::test
