#pragma once

#include <chrono>
#include <functional>

namespace gx {

/// Alerts in a window: each is an SDL2 message box (title, message, one "OK"
/// button) shown by a process of its own, so the frame loop never waits for
/// the player and nothing of the game's threads can keep the box from
/// coming up or from going.
///
/// Why a process started afresh: SDL2 shows a box without a parent window
/// on the main thread only, and on X11 it forks a copy of the process to
/// show it. Forked from a game whose other threads (the frame loop, the GL
/// driver's, the sanitizers') may hold a lock at that instant, the copy can
/// wait forever for a lock nobody is left to release: the box never comes
/// up, the thread waiting for the copy never ends, and the copy keeps the
/// game's output open after the game has ended. So the box is shown by the
/// game's own program executed again (no inherited threads or locks) with
/// the alert in its environment: before its main it shows the box on its
/// main thread and ends when the player closes it. A thread of the game
/// waits for that process and posts the close to the main thread queue. The
/// process and SDL's copy of it end with that thread, so an alert still
/// open when the game ends goes with it.
class SdlMessageBox {
 public:
  /// Starts showing an alert and returns at once (the presenter of
  /// CCSetMessageBoxPresenter). `closed`, when set, is posted to the main
  /// thread queue once the box has closed or could not be shown.
  static void show(const char* title, const char* message, std::function<void()> closed);
  /// The alerts being shown.
  static int openCount();
  /// Waits at most `limit` until every alert has closed; false when one is
  /// still open (tests).
  static bool waitUntilClosed(std::chrono::milliseconds limit);
  /// Ends every alert's box without the player (tests).
  static void closeAll();
};

}  // namespace gx
