#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace gx {

/// Alerts in a window: each is a box of the game's own (a top-level window
/// of the toolkit the page windows use) with the alert's title as its
/// heading, its message and one "OK" button. The boxes live in the game's
/// process and are drawn as the main run loop hands the toolkit its events,
/// so the frame loop never waits for the player and a box holds nothing of
/// the game's but its own window.
///
/// A box is a dialog that fits the work area of its screen, 320 pixels wide
/// or more (a message too long for it scrolls between the heading and the
/// button, with a scroll bar beside it), and takes the keyboard focus when
/// it appears, with or without a window manager. It stays above the game's
/// pages and keeps the focus while they open and close (see GameWindows).
/// The player closes it with its button, Enter, Escape or the window
/// manager's close, but not in its first `kQuietMilliseconds`. A box whose
/// window another program destroys is closed as by the window manager's
/// close, at any time, with a log line.
///
/// One box shows at a time: alerts wait in the order asked and the next
/// shows when the player closes the one before. At most `kMostHeld` alerts
/// are held, the one shown included; one asked beyond that is logged as not
/// shown and dropped. A box shows at most `kMostMessageCharacters` of its
/// message (the log line has it whole). Without the toolkit or a display
/// for it an alert is logged as not shown, with the reason. An alert
/// dropped or not shown never counts as closed. Main thread only.
class MessageBoxWindow {
 public:
  /// Each held alert waits for a click of its own: thirty is past any burst
  /// the game asks for (a few unreadable files, a failed page) and bounds
  /// what a loop asking an alert per frame can hold.
  static constexpr size_t kMostHeld = 30;
  /// About forty lines of a box sixty characters wide: it fits a screen.
  static constexpr size_t kMostMessageCharacters = 2400;
  /// Likewise for the title.
  static constexpr size_t kMostTitleCharacters = 120;
  /// A new box opens where the one before was, so the second click of a
  /// double-click on the old box's button, or a key held down, would answer
  /// the new one before the player has seen it. Desktops count two clicks
  /// as a double-click when they are at most 400 to 500 ms apart: a box
  /// takes no click, key or close for that long after it appears, less
  /// time than anyone takes to read it.
  static constexpr unsigned kQuietMilliseconds = 500;

  /// Shows an alert, or queues it behind the one shown, and returns at once
  /// (the presenter of CCSetMessageBoxPresenter). `closed`, when set, is
  /// posted to the main thread queue once the player has closed its box.
  static void show(const char* title, const char* message, std::function<void()> closed);
  /// Closes the box shown and drops those waiting, telling nobody: the
  /// presenter being unset, the game ending. The toolkit must still be open.
  static void closeAll();

  /// The alerts held: the one shown and those waiting behind it.
  static size_t heldCount();
  /// The shown box's window title and message as the toolkit has them;
  /// empty when no box shows.
  static std::string shownTitle();
  static std::string shownMessage();
  /// Whether a box shows and its quiet time has passed.
  static bool shownTakesAnswers();
  /// Test driver: the shown box's "OK" button's own activation, quiet time
  /// or not; false when no box shows.
  static bool pressShownButton();

  struct Area {
    int x = 0, y = 0, width = 0, height = 0;
  };
  struct Layout {
    Area heading;    // empty for an alert without a title
    Area message;    // the whole message, wherever it is scrolled to
    Area view;       // the part of the box the message shows in
    Area scrollBar;  // empty when none shows
  };
  /// Test driver: where the shown box's parts lie as the toolkit laid them
  /// out, in pixels from the box's top-left corner; all empty when no box
  /// shows.
  static Layout shownLayout();
};

}  // namespace gx
