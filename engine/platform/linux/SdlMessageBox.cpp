#include "engine/platform/linux/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <memory>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/ThreadSignalStack.h"

namespace gx {

namespace {

std::mutex s_mutex;
std::condition_variable s_closed;
int s_open = 0;

struct Alert {
  std::string title;
  std::string message;
};

// An SDL thread, so SDL frees what it keeps per thread when the box closes.
int showAndWait(void* data) {
  const ThreadSignalStack signalStack;
  std::unique_ptr<Alert> alert(static_cast<Alert*>(data));
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, alert->title.c_str(), alert->message.c_str(), nullptr) !=
      0) {
    CCLog("cannot show the alert \"%s\": %s", alert->title.c_str(), SDL_GetError());
  }
  std::lock_guard<std::mutex> lock(s_mutex);
  --s_open;
  s_closed.notify_all();
  return 0;
}

}  // namespace

void SdlMessageBox::show(const char* title, const char* message) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    ++s_open;
  }
  auto* alert = new Alert{title ? title : "", message ? message : ""};
  SDL_Thread* thread = SDL_CreateThread(showAndWait, "alert", alert);
  if (!thread) {
    CCLog("cannot show the alert \"%s\": %s", alert->title.c_str(), SDL_GetError());
    delete alert;
    std::lock_guard<std::mutex> lock(s_mutex);
    --s_open;
    s_closed.notify_all();
    return;
  }
  SDL_DetachThread(thread);
}

int SdlMessageBox::openCount() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_open;
}

void SdlMessageBox::waitUntilClosed() {
  std::unique_lock<std::mutex> lock(s_mutex);
  s_closed.wait(lock, [] { return s_open == 0; });
}

}  // namespace gx
