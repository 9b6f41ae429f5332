/*
 * Finds, measures and clicks alert boxes from the X server's side, as a user at the screen would.
 * A title leads to a window, the window to its place, and the place to a point on the button that
 * can be clicked. The waits keep the toolkit's events handled, so a box can open or close
 * meanwhile. The pointer calls return once the server has the input, so a caller must still wait
 * for the box to react.
 */
#include "BoxesOnScreen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../webpages/XDisplay.h"
#include "support/ChildProcess.h"
#include "engine/platform/linux/MessageBoxWindow.h"

namespace gx::test {

namespace {

int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// A null name makes Xlib read DISPLAY. If opening fails the pointer is null, and its deleter is
// then not called.
XConnection connectToDisplay() { return XConnection(XOpenDisplay(nullptr), XCloseDisplay); }

// A window may go between the listing and the reading of its name: the X
// error that brings is ignored, where Xlib's own handler would end the
// process.
unsigned long findWindow(Display* display, const std::string& title) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  // Errors of earlier requests are brought in first, so they still reach the previous handler.
  XSync(display, False);
  XErrorHandler previous = XSetErrorHandler(ignoreXError);
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) count = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    XTextProperty name{};
    if (XGetWMName(display, children[i], &name) && name.value) {
      // The property's length is used, and the match is exact, byte for byte.
      if (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) found = children[i];
      XFree(name.value);
    }
  }
  if (children) XFree(children);
  // Errors arrive late; this draws out those of the requests above while they are still ignored.
  XSync(display, False);
  XSetErrorHandler(previous);
  return found;
}

unsigned long waitForBox(Display* display, const std::string& title) {
  Window window = 0;
  XDisplay::waitUntil([&] { return (window = findWindow(display, title)) != 0; }, kBoxSeconds);
  return window;
}

bool waitUntilAnswerable() { return XDisplay::waitUntil(MessageBoxWindow::shownTakesAnswers, kBoxSeconds); }

void handleEventsFor(double seconds) {
  // The condition never holds, so the wait lasts its full time.
  XDisplay::waitUntil([] { return false; }, seconds);
}

Place placeOf(Display* display, unsigned long window) {
  Place place;
  XWindowAttributes attributes{};
  Window child = 0;
  // A window's own x and y are relative to its parent, so its corner is translated to the root
  // window instead.
  if (XGetWindowAttributes(display, window, &attributes) &&
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &place.x, &place.y, &child)) {
    place.width = attributes.width;
    place.height = attributes.height;
  }
  return place;
}

void okButtonPoint(const Place& box, int& x, int& y) {
  x = box.x + box.width / 2;
  // Up past the 16-pixel border and 8 more into the button: a box at y 100 and 200 high gives 276.
  y = box.y + box.height - 16 - 8;
}

bool clickAt(Display* display, int x, int y) {
  const bool sent = XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime) &&
                    XTestFakeButtonEvent(display, 1, True, CurrentTime) &&
                    XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  return sent;
}

bool wheelDownAt(Display* display, int x, int y, int notches) {
  bool sent = XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  for (int i = 0; i < notches && sent; ++i) {
    // Button 5 is the wheel turned down, and one press with its release makes one notch.
    sent = XTestFakeButtonEvent(display, 5, True, CurrentTime) && XTestFakeButtonEvent(display, 5, False, CurrentTime);
  }
  XSync(display, False);
  return sent;
}

int runWhileHandlingEvents(const std::string& command) {
  std::atomic<bool> done{false};
  ShellRun run;
  std::thread runner([&] {
    run = runShell(command, std::chrono::seconds(30));
    done = true;
  });
  // Longer than the command's own 30 s, so the command normally ends first. The join then makes
  // its result readable here.
  XDisplay::waitUntil([&] { return done.load(); }, 60);
  runner.join();
  return run.status;
}

}  // namespace gx::test
