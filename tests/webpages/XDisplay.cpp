/*
 * Keeps one virtual X server for the whole test process, with one Xlib connection to it.
 * XDisplay::start() launches the server and sets the environment before it connects; stop() undoes
 * this. Queries and focus changes go through the shared connection and answer with a neutral value
 * when there is none, while clicks, pointer moves and keys come from xdotool, a separate program.
 * waitUntil() runs the toolkit's events between checks, so that windows of this process can react.
 */
#include "XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "support/BusLauncherWatch.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/VirtualXServer.h"
#include "engine/platform/linux/WebPageWindow.h"

namespace gx::test {

namespace {

// A window of another client may go while it is asked about: its error is
// no fault here.
int ignoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

std::unique_ptr<VirtualXServer> s_server;
// Not reset by stop(), so busLauncherRuns() can still be asked afterwards.
std::unique_ptr<BusLauncherWatch> s_launchers;
// DISPLAY, the display's session bus, the web engine's sandbox switch and
// the accessibility switch, restored when the display stops.
std::vector<std::unique_ptr<ScopedEnvironment>> s_environment;
// Null while no display runs; the methods that use this connection test it first.
Display* s_display = nullptr;
// The check window named while this connection names the active window.
Window s_checkWindow = None;

// Sets `window`'s property `name` to the window `value`.
void setWindowProperty(Window window, const char* name, Window value) {
  // Xlib takes format 32 data as an array of longs, even where a long has 64 bits; a 32-bit
  // variable here would be read past its end.
  const unsigned long data = value;
  XChangeProperty(s_display, window, XInternAtom(s_display, name, False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&data), 1);
}

}  // namespace

bool XDisplay::start(int width, int height) {
  s_server = std::make_unique<VirtualXServer>(width, height);
  if (s_server->display().empty()) {
    stop();
    return false;
  }
  // Must come before XOpenDisplay(nullptr) below, which finds the server through DISPLAY.
  for (const auto& [name, value] : s_server->environment()) {
    s_environment.push_back(std::make_unique<ScopedEnvironment>(name.c_str(), value.c_str()));
  }
  s_launchers = std::make_unique<BusLauncherWatch>();
  const char* path = std::getenv("PATH");
  s_environment.push_back(
      std::make_unique<ScopedEnvironment>("PATH", s_launchers->pathBefore(path ? path : "").c_str()));
  // The documented switch of the web engine's sandbox, for this test run only.
  s_environment.push_back(std::make_unique<ScopedEnvironment>("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1"));
  // No accessibility bus on the virtual display.
  s_environment.push_back(std::make_unique<ScopedEnvironment>("NO_AT_BRIDGE", "1"));
  // The slow unwinder of this program's leak checks (see its CMakeLists)
  // unwinds in every allocation: when the default software renderer hands
  // its freshly compiled shaders' unwind tables to the unwinder and then
  // allocates, the unwinder waits on its own lock for ever. The simpler
  // software renderer interprets shaders and compiles nothing.
  s_environment.push_back(std::make_unique<ScopedEnvironment>("GALLIUM_DRIVER", "softpipe"));
  // The simpler renderer leaves vertex work to Mesa's draw module, which can compile shaders
  // through LLVM by itself; this makes it interpret them too.
  s_environment.push_back(std::make_unique<ScopedEnvironment>("DRAW_USE_LLVM", "0"));
  s_display = XOpenDisplay(nullptr);
  return s_display != nullptr;
}

// The connection closes while the server still runs: closing it against a dead server would raise
// an Xlib I/O error, which by default ends the process. The environment is undone from the last
// entry to the first, so a variable set twice gets back the value it had before the first.
void XDisplay::stop() {
  if (s_display != nullptr) XCloseDisplay(s_display);
  s_display = nullptr;
  s_server.reset();
  while (!s_environment.empty()) s_environment.pop_back();
}

bool XDisplay::running() { return s_display != nullptr; }

std::string XDisplay::busLauncherRuns() { return s_launchers ? s_launchers->runs() : ""; }

// Sends the message a window manager sends when the user clicks a window's close button. It is
// only a request: the program that owns the window decides what to do.
void askToClose(Display* display, unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

// Reads from the root window, whose image includes the windows shown on it. The result lies
// between 0 and 0xffffff, so -1 cannot be mistaken for a colour; it stands for no display, a point
// outside the screen or no image.
int64_t XDisplay::pixel(int x, int y) {
  if (s_display == nullptr) return -1;
  const Window root = DefaultRootWindow(s_display);
  XWindowAttributes attributes;
  XGetWindowAttributes(s_display, root, &attributes);
  // XGetImage outside the screen fails with BadMatch, which Xlib's default handler answers by
  // ending the process. On a screen 1024 wide the last valid x is 1023.
  if (x < 0 || y < 0 || x >= attributes.width || y >= attributes.height) return -1;
  XImage* image = XGetImage(s_display, root, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  const unsigned long value = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<int64_t>(value & 0xffffff);
}

namespace {

// True only when xdotool ends with status 0. It connects by itself through DISPLAY, and its input
// goes through the server to the window under the pointer or the one with the focus, as a user's
// would.
bool runXdotool(const std::string& command) {
  const ShellRun run = runShell(command, std::chrono::seconds(30));
  if (run.timedOut) std::fprintf(stderr, "xdotool did not end within 30 s: killed (%s)\n", command.c_str());
  return run.status == 0;
}

}  // namespace

// One xdotool run does both steps, the move first, so button 1 is pressed at the new position:
// (10, 20) gives "mousemove 10 20 click 1".
bool XDisplay::click(int x, int y) {
  return runXdotool("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

bool XDisplay::movePointer(int x, int y) {
  return runXdotool("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
}

bool XDisplay::pressKey(const std::string& key) { return runXdotool("xdotool key " + key); }

// Returns a white 100x100 window that holds the focus, or 0 on failure. The caller ends it with
// destroyWindow().
unsigned long XDisplay::focusOtherWindow(int x, int y) {
  if (s_display == nullptr) return 0;
  const Window window = XCreateSimpleWindow(s_display, DefaultRootWindow(s_display), x, y, 100, 100, 0, 0, 0xffffff);
  XMapRaised(s_display, window);
  // Focus goes only to a viewable window.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  XWindowAttributes attributes{};
  // Each query is a round trip, so the first one also sends the buffered map request. Setting the
  // focus on a window not yet viewable would fail with BadMatch.
  while (XGetWindowAttributes(s_display, window, &attributes) && attributes.map_state != IsViewable) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "the other window was not mapped within 10 s\n");
      destroyWindow(window);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XSetInputFocus(s_display, window, RevertToParent, CurrentTime);
  XSync(s_display, False);
  return window;
}

// Ignores 0, so the result of a failed focusOtherWindow() may be passed in.
void XDisplay::destroyWindow(unsigned long window) {
  if (s_display == nullptr || window == 0) return;
  XDestroyWindow(s_display, window);
  XSync(s_display, False);
}

// Translates the window's own corner (0, 0) into root coordinates. When no window has the title,
// `x` and `y` keep their values.
bool XDisplay::windowOrigin(const std::string& title, int& x, int& y) {
  const Window window = windowTitled(title);
  Window child = None;
  return window != 0 && XTranslateCoordinates(s_display, window, DefaultRootWindow(s_display), 0, 0, &x, &y, &child);
}

// Looks only at the root's direct children, so a titled window inside a frame is not found.
// XQueryTree lists them from the bottom of the stack up: of two windows with the same title the
// lower one is returned.
unsigned long XDisplay::windowTitled(const std::string& title) {
  if (s_display == nullptr) return 0;
  Window rootOut = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(s_display, DefaultRootWindow(s_display), &rootOut, &parent, &children, &count)) return 0;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(s_display, children[i], &name) && name != nullptr) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  // No XSync is needed first: XFetchName waits for its reply, so its errors have arrived by now.
  XSetErrorHandler(previous);
  if (children != nullptr) XFree(children);
  return found;
}

bool XDisplay::focusWindowAt(int x, int y) {
  const unsigned long window = windowAt(x, y);
  if (window == 0) return false;
  setFocus(window);
  return true;
}

// Translating a point from the root to the root leaves it unchanged, but also reports which mapped
// child of the root contains it. The result is thus a top-level window, or 0 over the bare root.
unsigned long XDisplay::windowAt(int x, int y) {
  if (s_display == nullptr) return 0;
  const Window root = DefaultRootWindow(s_display);
  Window child = None;
  int childX = 0;
  int childY = 0;
  if (!XTranslateCoordinates(s_display, root, root, x, y, &childX, &childY, &child)) return 0;
  return child;
}

// May also return None or PointerRoot, which are no windows but focus states.
unsigned long XDisplay::focus() {
  if (s_display == nullptr) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(s_display, &focus, &revert);
  return focus;
}

// Takes PointerRoot as well, so a focus read earlier with focus() can be put back.
void XDisplay::setFocus(unsigned long window) {
  if (s_display == nullptr) return;
  XSetInputFocus(s_display, window, window == PointerRoot ? RevertToPointerRoot : RevertToParent, CurrentTime);
  XSync(s_display, False);
}

unsigned long XDisplay::rootWindow() { return s_display != nullptr ? DefaultRootWindow(s_display) : 0; }

// Acts as a window manager towards clients that look for one. They follow the root's
// _NET_SUPPORTING_WM_CHECK to a window and expect the same property there, naming itself; hence
// both are set. The check window is made once and never mapped; later calls change only the active
// window.
void XDisplay::nameActiveWindow(unsigned long window) {
  if (s_display == nullptr) return;
  const Window root = DefaultRootWindow(s_display);
  if (s_checkWindow == None) {
    s_checkWindow = XCreateSimpleWindow(s_display, root, -10, -10, 1, 1, 0, 0, 0);
    setWindowProperty(s_checkWindow, "_NET_SUPPORTING_WM_CHECK", s_checkWindow);
    setWindowProperty(root, "_NET_SUPPORTING_WM_CHECK", s_checkWindow);
  }
  setWindowProperty(root, "_NET_ACTIVE_WINDOW", window);
  XSync(s_display, False);
}

// The root's properties go before the window they name, so no client is pointed to a destroyed
// one. Clearing `s_checkWindow` makes a second call do nothing and lets nameActiveWindow() start
// anew.
void XDisplay::stopNamingActiveWindow() {
  if (s_display == nullptr || s_checkWindow == None) return;
  const Window root = DefaultRootWindow(s_display);
  XDeleteProperty(s_display, root, XInternAtom(s_display, "_NET_ACTIVE_WINDOW", False));
  XDeleteProperty(s_display, root, XInternAtom(s_display, "_NET_SUPPORTING_WM_CHECK", False));
  XDestroyWindow(s_display, s_checkWindow);
  s_checkWindow = None;
  XSync(s_display, False);
}

// `done` is checked before the deadline, so it runs at least once even with 0 seconds. It runs on
// the calling thread, between rounds of toolkit events.
bool XDisplay::waitUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WebPageWindow::pumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace gx::test
