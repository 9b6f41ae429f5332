#pragma once

#include <cstddef>

typedef struct _GtkWidget GtkWidget;
struct SDL_Window;

namespace gx {

/// The game's own windows beside its main window on a display: page
/// windows, the login dialog, alert boxes (the toolkit's top-level windows).
/// They are part of the game: focus moving to one of them is not the
/// application resigning active. Main thread only.
///
/// An alert box stays above the others while it shows and keeps the
/// keyboard focus, with or without a window manager: a window shown after
/// it goes below it, and when another closes the box takes the focus back.
/// A window that closes holding the focus hands it to the top-most one
/// left (the alert box, else the page shown last), so that it never falls
/// to the root window where no window manager moves it; when none is left,
/// the game's window takes it back (`SdlEventSource`). A window that
/// another program destroys is closed in the same way: forgotten, and the
/// focus handed on when it fell to no window. While the focus is handed
/// on, it is in no window without any other program having taken it.
///
/// The hand-over ends when the focus has settled in a window of the game's.
/// Without a window manager nobody should move it after the game; a
/// compositor that names no active window may still put it in no window as
/// the game's window takes it back, so a focus in no window within a few
/// frames of that is still the hand-over, and it has settled once the
/// focus is seen in the game's windows after those frames. A window
/// manager that names the active window on the root window may still move
/// it after the game took it: a compositor puts it in no window for a
/// moment when the game's window takes it back without the compositor
/// (weston does), then gives it to the window. The hand-over then ends
/// once the manager names a window of the game's as active; until then a
/// focus in no window is still the hand-over while the manager names the
/// window it named as the hand-over began (the one that closed) or one of
/// the game's, and the focus lost once it names another window or none.
/// The X server is asked, no time is waited.
class GameWindows {
 public:
  enum class Kind { Page, AlertBox };
  /// A top-level window of the game's has just been shown; its focus
  /// changes are noted from now on.
  static void opened(GtkWidget* window, Kind kind = Kind::Page);
  /// It is about to be hidden or destroyed (the X server is asked whether
  /// it holds the focus: a few round trips).
  static void closed(GtkWidget* window);
  /// How many are shown.
  static size_t count();
  /// Whether the keyboard focus came to or left one of the shown windows
  /// since the last call (the toolkit tells as it handles their events).
  static bool takeFocusChange();
  /// Where the display's keyboard focus is, for the application's activity.
  enum class Focus {
    /// In a window of this process: the game's window or one of its own.
    Game,
    /// In no window (none, the pointer's root or the root window) while one
    /// of the game's own windows that held it closed or went, another
    /// program destroying it included: the focus is being handed on to
    /// another of them or back to the game's window, and has not settled
    /// there.
    HandedOn,
    /// Anywhere else: another program's window, or no window for any other
    /// reason (a Wayland compositor puts it there for its own windows, a
    /// tiling window manager on an empty workspace).
    Away,
  };
  /// Where the focus is, asked of the X server through `game`'s connection
  /// (a few round trips); `Away` when `game` is not an X window. Finding
  /// it settled in a window of the game's ends a hand-over; finding it in
  /// another program's window, or in no window but no longer handed on,
  /// ends one too.
  static Focus focus(SDL_Window* game);
  /// The game's window has taken the focus: a hand-over ends once it has
  /// settled (a few round trips).
  static void focusReturned(SDL_Window* game);
  /// Whether a hand-over is under way: the focus is yet to settle in the
  /// game's windows, and may leave them meanwhile without telling them.
  static bool handingOver();
  /// Whether the focus came back to a window of the game's and a window
  /// manager is yet to name one of them active: it gives the focus back
  /// itself.
  static bool handedBack();
  /// A frame of the game's has run: without a window manager, a hand-over
  /// settles a few frames after the focus came back.
  static void frameRan();
};

}  // namespace gx
