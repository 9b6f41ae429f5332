#pragma once

namespace gx {

/// SIGINT and SIGTERM as a request to stop: while installed, the first of
/// either signal only sets a flag that the main loop reads between
/// refreshes, so the run ends through its normal teardown (the final
/// screenshot included). A second one means the run did not end (a script
/// that never returns, a read that waits for ever): it ends the process at
/// once, killed by that signal as if nothing handled it.
class StopSignals {
 public:
  /// Takes over both signals and clears the flag.
  static void install();
  /// Gives both signals back their previous handling.
  static void uninstall();
  /// The signal that asked to stop, or 0.
  static int received();
};

}  // namespace gx
