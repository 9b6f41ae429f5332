#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace gx::test {

/// What the alert-box tests read from the X server and send to it, on a
/// connection of their own beside the toolkit's.

/// A bound for each wait for a box: a loaded machine under the sanitizers
/// takes a few seconds to open the toolkit.
constexpr double kBoxSeconds = 30;

using XConnection = std::unique_ptr<Display, int (*)(Display*)>;
/// A connection to DISPLAY; null when there is none.
XConnection connectToDisplay();

/// The viewable top-level window named `title` as the X server has it, or 0.
unsigned long findWindow(Display* display, const std::string& title);
/// Handles the toolkit's events until the box titled `title` is viewable on
/// the X server (bounded); its window, or 0.
unsigned long waitForBox(Display* display, const std::string& title);
/// Handles the toolkit's events until the shown box takes answers (its
/// quiet time over); false when none does within the bound.
bool waitUntilAnswerable();
/// Handles the toolkit's events for `seconds`.
void handleEventsFor(double seconds);

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};
/// Where the X server has `window` on the screen.
Place placeOf(Display* display, unsigned long window);
/// A point on the "OK" button of a box at `box`: it is centred at the
/// bottom, inside the box's 16-pixel border, and taller than 8 pixels.
void okButtonPoint(const Place& box, int& x, int& y);

/// Moves the pointer to (x, y) and clicks its first button there through
/// the X server's test extension, at once: no program starts between the
/// caller's last look at the screen and the click.
bool clickAt(Display* display, int x, int y);

/// Turns the pointer's wheel `notches` steps down at (x, y), likewise.
bool wheelDownAt(Display* display, int x, int y, int notches);

/// Runs `command` (xdotool) on a thread of its own while this one handles
/// the toolkit's events, as the main run loop does between the player's
/// clicks; its exit status.
int runWhileHandlingEvents(const std::string& command);

}  // namespace gx::test
