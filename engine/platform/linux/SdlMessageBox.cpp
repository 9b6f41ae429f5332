/*
 * Shows an alert in a process of its own, so the game keeps running meanwhile. A detached thread
 * starts this same program with the alert's text in environment variables, and a static
 * initialiser in that copy shows the box and exits. The thread waits for the process, posts the
 * closed callback to the main thread's queue and lowers the open count. One mutex guards that
 * count and the set of process ids that closeAll signals.
 */
#include "engine/platform/linux/SdlMessageBox.h"

#include <SDL2/SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/MainThreadQueue.h"
#include "engine/platform/linux/ThreadSignalStack.h"

extern char** environ;

namespace gx {

namespace {

// The alert process finds its alert in these.
constexpr char kParentVariable[] = "GX_ALERT_PARENT";
constexpr char kTitleVariable[] = "GX_ALERT_TITLE";
constexpr char kMessageVariable[] = "GX_ALERT_MESSAGE";

std::mutex s_mutex;
std::condition_variable s_closed;
// Counts alerts from show until their thread is done, so it also covers those whose process has
// not started or could not start.
int s_open = 0;
std::set<pid_t> s_boxes;  // alert processes not yet ended

// The alert process leads its own process group, which SDL's copy joins.
void endBoxGroup(int) { kill(0, SIGKILL); }

/// In the alert process, before main: shows the box and ends.
bool runAlertProcessIfAsked() {
  const char* parent = std::getenv(kParentVariable);
  if (parent == nullptr) return false;
  // Installed before the death signal is requested, so that signal takes down the whole group and
  // not this process alone.
  signal(SIGTERM, endBoxGroup);
  // Linux sends this when the thread that spawned the process ends, so showAndWait has to stay in
  // its thread until the box is gone. A parent that ended before this call sends nothing, which is
  // why the parent's id is compared next.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != static_cast<pid_t>(std::atoll(parent))) _exit(1);  // the game is gone already
  const char* title = std::getenv(kTitleVariable);
  const char* message = std::getenv(kMessageVariable);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", message ? message : "", nullptr) !=
      0) {
    CCLog("cannot show the alert \"%s\": %s", title ? title : "", SDL_GetError());
    _exit(1);
  }
  // Leaves without running exit handlers or static destructors, since the program's own start-up
  // has not finished here.
  _exit(0);
}

[[maybe_unused]] const bool s_alertProcess = runAlertProcessIfAsked();

bool isAlertVariable(const char* entry) {
  for (const char* name : {kParentVariable, kTitleVariable, kMessageVariable}) {
    const size_t length = std::strlen(name);
    // The '=' test keeps longer names apart: for GX_ALERT_TITLE2=x the first 14 characters match,
    // but entry[14] is '2'.
    if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') return true;
  }
  return false;
}

/// Starts this program again as the alert process; its id, or -1 (logged).
pid_t startAlertProcess(const std::string& title, const std::string& message) {
  std::vector<std::string> variables = {std::string(kParentVariable) + "=" + std::to_string(getpid()),
                                        std::string(kTitleVariable) + "=" + title,
                                        std::string(kMessageVariable) + "=" + message};
  std::vector<char*> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!isAlertVariable(*entry)) environment.push_back(*entry);
  }
  // These are pointers into the strings, so the vector must stay unchanged and alive until the
  // spawn returns.
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string program = "gx-alert";
  char* const argv[] = {program.data(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  // The child would otherwise inherit the signals blocked in the calling thread.
  posix_spawnattr_setsigmask(&attributes, &none);
  // Group 0 makes the child leader of a new group whose id equals its pid, which closeAll relies
  // on.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, "/proc/self/exe", nullptr, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (failed != 0) {
    CCLog("cannot show the alert \"%s\": %s", title.c_str(), std::strerror(failed));
    return -1;
  }
  return pid;
}

void alertEnded() {
  std::lock_guard<std::mutex> lock(s_mutex);
  --s_open;
  s_closed.notify_all();
}

struct Alert {
  std::string title;
  std::string message;
  std::function<void()> closed;
};

/// The thread of one alert: starts its process and waits for it to end.
void showAndWait(const Alert& alert) {
  const ThreadSignalStack signalStack;
  const pid_t pid = startAlertProcess(alert.title, alert.message);
  if (pid > 0) {
    {
      std::lock_guard<std::mutex> lock(s_mutex);
      s_boxes.insert(pid);
    }
    // Ended but not yet reaped, so that closeAll never signals a process
    // that took over the id.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    {
      std::lock_guard<std::mutex> lock(s_mutex);
      s_boxes.erase(pid);
    }
    waitpid(pid, nullptr, 0);
  }
  // Runs even when no process could be started, so the caller still hears of the end. Posting
  // before the count drops means the callback is already queued when waitUntilClosed sees zero.
  if (alert.closed) MainThreadQueue::sharedQueue()->post(alert.closed);
  alertEnded();
}

}  // namespace

void SdlMessageBox::show(const char* title, const char* message, std::function<void()> closed) {
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Raised before the thread exists, so a wait right after show already counts this alert.
    ++s_open;
  }
  // Shared with the thread, so the title and callback are still at hand below if the thread cannot
  // start.
  auto alert = std::make_shared<Alert>(Alert{title ? title : "", message ? message : "", std::move(closed)});
  try {
    std::thread([alert] { showAndWait(*alert); }).detach();
  } catch (const std::system_error& error) {
    CCLog("cannot show the alert \"%s\": %s", alert->title.c_str(), error.what());
    if (alert->closed) MainThreadQueue::sharedQueue()->post(alert->closed);
    alertEnded();
  }
}

int SdlMessageBox::openCount() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_open;
}

bool SdlMessageBox::waitUntilClosed(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(s_mutex);
  // Returns at once when nothing is open, and false if alerts remain at the limit.
  return s_closed.wait_for(lock, limit, [] { return s_open == 0; });
}

void SdlMessageBox::closeAll() {
  std::lock_guard<std::mutex> lock(s_mutex);
  // A negative id signals the whole process group, SDL's copy included. The count falls later, as
  // the waiting threads see their processes end.
  for (const pid_t pid : s_boxes) kill(-pid, SIGKILL);
}

}  // namespace gx
