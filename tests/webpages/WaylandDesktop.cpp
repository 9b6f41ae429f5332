/*
 * Runs a headless weston as a child process and inspects the windows that X11 programs open on its
 * Xwayland display. The constructor starts the compositor on a session bus of its own and reads
 * the X display's number out of weston's log; environment() then hands that number, the socket,
 * the runtime folder and the bus address to the programs a test starts. programWindows() opens a
 * fresh X connection on each call and walks the whole window tree.
 */
#include "WaylandDesktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "../classes/ClientProcess.h"

namespace gx::test {

namespace {

// Weston starts in well under a second; the bound allows for a loaded
// machine.
constexpr double kStartSeconds = 60;
constexpr double kStopSeconds = 30;
// Weston's log line once its X server's socket accepts clients.
const std::string kListening = "xserver listening on display :";

// The path of the program `name` found on PATH; empty when there is none.
std::string onPath(const std::string& name) {
  // Splits PATH at its colons and skips empty entries: "/usr/bin::/bin" tries two folders. The
  // last entry has no colon after it, so its end is the length of the text, and the next start
  // lies past that and ends the loop.
  const char* variable = std::getenv("PATH");
  const std::string folders = variable != nullptr ? variable : "";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// A window may go while the tree is walked: its error is no fault here.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// Depth first: a window is recorded before its children. The walk goes below windows that are not
// recorded too, since a program's window may sit inside a frame that has no class. A missing title
// leaves `title` empty but still records the window.
void collect(Display* display, ::Window window, std::vector<WaylandDesktop::ProgramWindow>& found) {
  XWindowAttributes attributes;
  XClassHint hint{};
  if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
      XGetClassHint(display, window, &hint)) {
    WaylandDesktop::ProgramWindow seen;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
      seen.title = name;
      XFree(name);
    }
    seen.width = attributes.width;
    seen.height = attributes.height;
    found.push_back(seen);
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  ::Window root = None;
  ::Window parent = None;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) collect(display, children[i], found);
  if (children != nullptr) XFree(children);
}

}  // namespace

bool WaylandDesktop::installed() { return !onPath("weston").empty() && !onPath("Xwayland").empty(); }

WaylandDesktop::WaylandDesktop(const std::string& runtimeFolder)
    : m_runtimeFolder(runtimeFolder), m_socket("gx-wayland-" + std::to_string(getpid())) {
  chmod(runtimeFolder.c_str(), 0700);
  ClientProcess::Options options;
  options.arguments = {onPath("weston"), "--backend=headless-backend.so", "--xwayland", "--socket=" + m_socket,
                       "--no-config", "--idle-time=0", "--width=1280", "--height=1024"};
  options.logPath = runtimeFolder + "/weston.log";
  options.environment = {{"XDG_RUNTIME_DIR", runtimeFolder}, {"DBUS_SESSION_BUS_ADDRESS", m_bus.address()}};
  m_weston = std::make_unique<ClientProcess>(options);
  // On a timeout `m_xDisplay` stays empty, which is how callers learn of the failure; `m_weston`
  // is set by then, so the destructor can signal it either way.
  if (!m_weston->waitForLog(kListening, kStartSeconds)) return;
  const std::string log = m_weston->log();
  // stol stops at the first character that is no digit: "display :1" followed by a line break
  // gives ":1".
  m_xDisplay = ":" + std::to_string(std::stol(log.substr(log.find(kListening) + kListening.size())));
}

WaylandDesktop::~WaylandDesktop() {
  m_weston->signal(SIGTERM);
  m_weston->wait(kStopSeconds);
}

std::vector<std::pair<std::string, std::string>> WaylandDesktop::environment() const {
  return {{"XDG_RUNTIME_DIR", m_runtimeFolder},
          {"WAYLAND_DISPLAY", m_socket},
          {"DISPLAY", m_xDisplay},
          {"DBUS_SESSION_BUS_ADDRESS", m_bus.address()}};
}

std::vector<WaylandDesktop::ProgramWindow> WaylandDesktop::programWindows() const {
  std::vector<ProgramWindow> found;
  Display* display = XOpenDisplay(m_xDisplay.c_str());
  if (display == nullptr) return found;
  // Xlib's error handler is one for the whole process, so the previous one is put back. That
  // happens after XCloseDisplay, which still delivers the errors of outstanding requests.
  const XErrorHandler previous = XSetErrorHandler(ignoreError);
  collect(display, DefaultRootWindow(display), found);
  XCloseDisplay(display);
  XSetErrorHandler(previous);
  return found;
}

}  // namespace gx::test
