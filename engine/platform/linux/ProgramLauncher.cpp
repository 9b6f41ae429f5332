#include "engine/platform/linux/ProgramLauncher.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

namespace gx {

namespace {

// The executable that execvp would run for `file`, or "" when there is none.
std::string programPath(const char* file) {
  if (std::strchr(file, '/') != nullptr) return file;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/bin:/usr/bin";
  for (size_t begin = 0; begin <= folders.size();) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + file;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    begin = end + 1;
  }
  return "";
}

}  // namespace

int ProgramLauncher::start(const char* file, char* const argv[], pid_t& child) {
  const std::string path = programPath(file);
  if (path.empty()) return ENOENT;
  // The child writes the exec's error number here; an exec that succeeds
  // closes it with nothing written.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  // A copy of the process rather than a child sharing its memory, as
  // posix_spawn makes: the huge-page setting belongs to the memory, and the
  // child must change it for itself alone. The child calls nothing but
  // system calls before the exec.
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    execve(path.c_str(), argv, environ);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
    _exit(127);
  }
  const int forkError = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return forkError;
  }
  int execError = 0;
  ssize_t got;
  do {
    got = read(report[0], &execError, sizeof execError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof execError)) {
    waitpid(pid, nullptr, 0);
    return execError;
  }
  child = pid;
  return 0;
}

}  // namespace gx
