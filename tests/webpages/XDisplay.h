#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct _XDisplay;

namespace gx::test {

/// Asks `window` on `display` to close, as a window manager's close button
/// does (WM_DELETE_WINDOW), and waits until the X server has it.
void askToClose(_XDisplay* display, unsigned long window);

/// A virtual X display (Xvfb) of this test run: started on a free display
/// number before the tests, its number in DISPLAY and its session bus in
/// DBUS_SESSION_BUS_ADDRESS while they run, with a stand-in bus launcher
/// first on PATH that notes any run (see BusLauncherWatch). Tests read its
/// pixels back and press its pointer button.
class XDisplay {
 public:
  /// Starts Xvfb with one 24-bit screen; false (and a message) when it
  /// cannot start. The web engine's process sandbox is switched off for
  /// this process only: it may not start as root in a container. GL draws
  /// with the software renderer that compiles no shaders (see the source).
  static bool start(int width, int height);
  static void stop();
  static bool running();
  /// The runs of a bus launcher since the display started, one line each;
  /// empty when there was none, as there must be none.
  static std::string busLauncherRuns();

  /// The root window's pixel at (x, y) as 0xRRGGBB; -1 outside.
  static int64_t pixel(int x, int y);
  /// Presses and releases the first button at (x, y) through the X server.
  static bool click(int x, int y);
  /// Moves the pointer to (x, y) without a click.
  static bool movePointer(int x, int y);
  /// Types `key` (an X key name: "Escape") into the window with the focus.
  static bool pressKey(const std::string& key);
  /// Maps a plain 100 x 100 window at (x, y) on this test's own connection
  /// (to the game, another application's window) and gives it the keyboard
  /// focus; its id, or 0 (and a message) when it could not be mapped.
  static unsigned long focusOtherWindow(int x, int y);
  static void destroyWindow(unsigned long window);
  /// The top-left corner of the top-level window titled `title`; false
  /// when there is none.
  static bool windowOrigin(const std::string& title, int& x, int& y);
  /// The top-level window titled `title`; 0 when there is none.
  static unsigned long windowTitled(const std::string& title);
  /// Gives the keyboard focus to the top-level window at (x, y), as a
  /// window manager does when it is clicked; false when there is none.
  static bool focusWindowAt(int x, int y);
  /// The top-level window at (x, y); 0 when there is none.
  static unsigned long windowAt(int x, int y);
  /// The window with the keyboard focus: an id, or 0 (none), 1 (the
  /// pointer's root), the root window's id.
  static unsigned long focus();
  /// Puts the keyboard focus where another program would: in a window, or
  /// in no window (0: none, 1: the pointer's root, the root window's id).
  static void setFocus(unsigned long window);
  static unsigned long rootWindow();
  /// Names `window` (0: none) the active window on the root window, as a
  /// window manager that follows the desktop conventions does; the first
  /// call also names a check window of this test's connection there, as
  /// such a manager's. No window is moved.
  static void nameActiveWindow(unsigned long window);
  /// Takes those names off the root window and destroys the check window.
  static void stopNamingActiveWindow();
  /// Handles the page windows' events until `done` holds or `seconds` pass;
  /// true when it held (the caller's failure says what it waited for).
  /// Loads are waited for, never timed.
  static bool waitUntil(const std::function<bool()>& done, double seconds = 90);
};

}  // namespace gx::test
