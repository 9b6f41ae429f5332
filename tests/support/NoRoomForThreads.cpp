#include "NoRoomForThreads.h"

#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fstream>

#include "ChildProcess.h"

namespace gx::test {

namespace {

rlimit s_unlimited{};

// The bytes the process's address space holds now.
rlim_t addressSpaceBytes() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Makes every new thread ask for a stack four times the size it asked for so
// far, and returns that size. The C library keeps the stacks of threads that
// ended and gives them to new ones without asking the system: a new thread
// of this size finds none large enough, so it must map a stack of its own.
size_t askForLargerThreadStacks() {
  pthread_attr_t attributes;
  size_t bytes = 0;
  if (pthread_getattr_default_np(&attributes) != 0) return 0;
  pthread_attr_getstacksize(&attributes, &bytes);
  bytes *= 4;
  pthread_attr_setstacksize(&attributes, bytes);
  const bool set = pthread_setattr_default_np(&attributes) == 0;
  pthread_attr_destroy(&attributes);
  return set ? bytes : 0;
}

}  // namespace

ChildOutcome runWithoutRoomForThreads(const std::function<int()>& body, std::chrono::milliseconds limit) {
  ChildOutcome outcome;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return outcome;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return outcome;
  }
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const size_t stackBytes = askForLargerThreadStacks();
    getrlimit(RLIMIT_AS, &s_unlimited);
    rlimit limited = s_unlimited;
    limited.rlim_cur = addressSpaceBytes() + stackBytes / 4 * 3;
    if (stackBytes == 0 || setrlimit(RLIMIT_AS, &limited) != 0) _exit(125);
    // Nothing may leave the child: an exception would reach the test
    // program's own handler, which would go on with the next test here.
    int result = 124;
    try {
      result = body();
    } catch (const std::exception& error) {
      std::printf("uncaught: %s\n", error.what());
    }
    std::fflush(stdout);
    _exit(result);
  }
  close(pipeFds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd ready{pipeFds[0], POLLIN, 0};
    const int count = poll(&ready, 1, left > 0 ? static_cast<int>(left) : 0);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    char buffer[4096];
    const ssize_t length = read(pipeFds[0], buffer, sizeof(buffer));
    if (length <= 0) break;
    outcome.output.append(buffer, static_cast<size_t>(length));
  }
  close(pipeFds[0]);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  int status = 0;
  if (waitForChild(pid, status, std::max(left, std::chrono::milliseconds(0))) && WIFEXITED(status)) {
    outcome.status = WEXITSTATUS(status);
  }
  return outcome;
}

void makeRoomForThreads() { setrlimit(RLIMIT_AS, &s_unlimited); }

}  // namespace gx::test
