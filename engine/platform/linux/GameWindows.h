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
/// focus handed on when it fell to no window.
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
  /// Whether the display's keyboard focus is in a window of this process
  /// (the game's window `game` or one of its own windows), asked of the X
  /// server through `game`'s connection (a few round trips); false when
  /// `game` is not an X window.
  static bool haveFocus(SDL_Window* game);
  /// Whether the display's keyboard focus is in no window (none, or the
  /// root window, where it falls when the window holding it goes and no
  /// window manager moves it), asked through `game`'s connection (one
  /// round trip); false when `game` is not an X window.
  static bool focusInNoWindow(SDL_Window* game);
};

}  // namespace gx
