#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace gx::test {

/// Waits at most `limit` for child `pid` to end and stores its wait status.
/// On time-out the child is killed (SIGKILL), with its process group when
/// it leads one, and reaped, and the result is false: the caller fails
/// naming what it waited for.
bool waitForChild(pid_t pid, int& status, std::chrono::milliseconds limit);

/// Reads one line from `fd` (without its newline) within `limit`; false on
/// time-out or at the end of the input before a newline.
bool readLineWithin(int fd, std::string& line, std::chrono::milliseconds limit);

struct ShellRun {
  std::string output;
  int status = -1;        // the exit status; -1 when the command did not exit
  bool timedOut = false;  // killed after the limit
};

/// Runs `command` with /bin/sh in a process group of its own for at most
/// `limit`, collecting its standard output; on time-out the whole group is
/// killed.
ShellRun runShell(const std::string& command, std::chrono::milliseconds limit);

}  // namespace gx::test
