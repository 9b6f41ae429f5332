#pragma once

namespace gx {

/// SIGINT and SIGTERM as a request to stop: once installed, the first of
/// either signal only sets a flag that the main loop reads between
/// refreshes, so the run ends through its normal teardown (the scene's
/// exit, the settings' write, the final screenshot). One stop often arrives
/// as two signals moments apart (a launcher that passes Ctrl-C on to its
/// child, `timeout` signalling the child and then its process group, a quick
/// double press): a later signal that comes within a second of the first is
/// the same stop, only counted. One that comes a second or more after the
/// first means the first went unheeded (a script that never returns, a read
/// that waits for ever, a teardown that hangs): it ends the process at once,
/// killed by that signal as if nothing handled it. The handling stays until
/// the process exits, so no signal of the same stop kills the teardown.
class StopSignals {
 public:
  /// Takes over both signals and clears what earlier ones left.
  static void install();
  /// The signal that asked to stop, or 0.
  static int received();

  /// The later signals taken as the same stop.
  struct Repeats {
    int count = 0;
    int lastSignal = 0;              // the last one's number
    long lastAfterMilliseconds = 0;  // and its time after the first
  };
  static Repeats repeats();
};

}  // namespace gx
