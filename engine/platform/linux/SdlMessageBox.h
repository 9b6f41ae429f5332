#pragma once

namespace gx {

/// Alerts in a window: each is an SDL2 message box (title, message, one "OK"
/// button) shown from a thread of its own, so the frame loop never waits
/// for the player. SDL2 draws the box itself, with no parent window and
/// nothing of the engine's GL state; on X11 it shows it from a child
/// process. An alert still open when the process ends goes with it.
class SdlMessageBox {
 public:
  /// Starts showing an alert and returns at once (the presenter of
  /// CCSetMessageBoxPresenter).
  static void show(const char* title, const char* message);
  /// The alerts being shown.
  static int openCount();
  /// Waits until every alert has been closed (tests).
  static void waitUntilClosed();
};

}  // namespace gx
