/*
 * Starts, reads from and reaps child processes under time limits, so that a stuck child fails a
 * test instead of holding it up. runShell gathers output through a pipe until it ends or time runs
 * out, then leaves the reaping to waitForChild. Each limit becomes one steady-clock deadline, so
 * interrupted or partial waits do not extend it.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace gx::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as no limit at all.
int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool waitForChild(pid_t pid, int& status, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return true;
    // Any other error, such as a pid that is no child of this process, ends the wait with nothing
    // killed.
    if (ended < 0 && errno != EINTR) return false;
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child that leads a process group goes with everything it started.
  // The group is the child's own: its id is still the unreaped child's.
  kill(-pid, SIGKILL);
  // Reaches a child that leads no group, where the group kill finds nothing to signal.
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
  return false;
}

bool readLineWithin(int fd, std::string& line, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  line.clear();
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    const int count = poll(&ready, 1, millisecondsUntil(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    char c = 0;
    // One byte at a time, so that whatever follows the newline stays in fd for the next call.
    if (read(fd, &c, 1) != 1) return false;
    if (c == '\n') return true;
    line += c;
  }
}

ShellRun runShell(const std::string& command, std::chrono::milliseconds limit) {
  ShellRun run;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 means a new group whose id is the child's pid, which lets kill(-pid) reach what the
  // shell starts.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  std::string shell = "sh", option = "-c", text = command;
  char* const argv[] = {shell.data(), option.data(), text.data(), nullptr};
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent holds this write end open, the read below cannot see the end of the output.
  close(pipeFds[1]);
  if (!started) {
    close(pipeFds[0]);
    return run;
  }
  const auto deadline = Clock::now() + limit;
  for (;;) {
    pollfd ready{pipeFds[0], POLLIN, 0};
    const int count = poll(&ready, 1, millisecondsUntil(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) {
      run.timedOut = true;
      break;
    }
    char buffer[4096];
    // A failed poll counts as -1 and ends the loop as the end of output does.
    const ssize_t length = count > 0 ? read(pipeFds[0], buffer, sizeof(buffer)) : -1;
    if (length <= 0) break;
    run.output.append(buffer, static_cast<size_t>(length));
  }
  close(pipeFds[0]);
  if (run.timedOut) kill(-pid, SIGKILL);
  int status = 0;
  // The output has ended: the shell ends at once, or is killed here.
  if (waitForChild(pid, status, run.timedOut ? std::chrono::milliseconds(0) : std::chrono::seconds(10))) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else {
    kill(-pid, SIGKILL);
    run.timedOut = true;
  }
  return run;
}

}  // namespace gx::test
