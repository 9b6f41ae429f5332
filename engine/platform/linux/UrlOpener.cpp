#include "engine/platform/linux/UrlOpener.h"

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/ProgramLauncher.h"
#include "engine/platform/linux/ThreadSignalStack.h"
#include "engine/platform/linux/WebAddress.h"

namespace gx {

namespace {

bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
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
  std::string program = "xdg-open";
  std::string address = url;
  char* const argv[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  const int failed = ProgramLauncher::start("xdg-open", argv, child);
  if (failed != 0) {
    CCLog("open URL: cannot start xdg-open (%s)", std::strerror(failed));
    return false;
  }
  // The opener may outlive the call; reap it when it ends.
  std::thread([child] {
    const ThreadSignalStack signalStack;
    waitpid(child, nullptr, 0);
  }).detach();
  return true;
}

}  // namespace gx
