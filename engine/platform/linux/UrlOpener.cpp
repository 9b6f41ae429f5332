/*
 * Checks an address, then hands it to xdg-open as a child process that a detached thread waits
 * for. The thread starts before there is a child and blocks on a promise for its pid. Once it
 * runs, every path has to fulfil that promise.
 */
#include "engine/platform/linux/UrlOpener.h"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/EngineThread.h"
#include "engine/platform/linux/ProgramLauncher.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as unset.
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

}  // namespace

bool UrlOpener::open(const std::string& url) {
  if (url.empty()) {
    CCLog("open URL: no address given");
    return false;
  }
  const std::string refusal = WebAddress::refusal(url);
  if (!refusal.empty()) {
    CCLog("open URL: refused %s: %s", loggedAddress(url).c_str(), refusal.c_str());
    return false;
  }
  CCLog("open URL: %s", loggedAddress(url).c_str());
  if (!hasDisplay()) return true;
  // The opener may outlive the call: a thread reaps it when it ends. That
  // thread starts first, so that nothing is started that cannot be reaped.
  std::promise<pid_t> started;
  std::thread reaper;
  std::string reason;
  if (!startEngineThread(
          reaper,
          [child = started.get_future()]() mutable {
            const pid_t pid = child.get();
            // A pid of 0 would make waitpid wait for any child in the process group and take an
            // exit status that belongs to other code.
            if (pid > 0) waitpid(pid, nullptr, 0);
          },
          reason)) {
    CCLog("open URL: cannot start the thread that waits for xdg-open (%s); not opened", reason.c_str());
    return false;
  }
  reaper.detach();
  std::string program = "xdg-open";
  std::string address = url;
  char* const argv[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  const int failed = ProgramLauncher::start("xdg-open", argv, child);
  // Set before the failure check, so the thread ends in both cases: 0 tells it there is no child.
  started.set_value(failed == 0 ? child : 0);
  if (failed != 0) {
    CCLog("open URL: cannot start xdg-open (%s)", std::strerror(failed));
    return false;
  }
  return true;
}

}  // namespace gx
