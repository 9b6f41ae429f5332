#pragma once

#include <sys/types.h>

namespace gx {

/// Starts the outside programs the game hands work to (the desktop's URL
/// opener) as the game's own children would not start by themselves: with
/// huge pages allowed. The game turns huge pages off for its own process
/// (see FreedMemory.cpp), and the kernel hands that setting on through fork
/// and exec to every process started from it, and on from them to what they
/// start (the browser the opener starts). The game's page processes are
/// started by the browser engine's library, not through here, and keep the
/// game's setting, as they are part of the game.
class ProgramLauncher {
 public:
  /// Starts `file`, looked up on the PATH when it holds no '/' (as
  /// posix_spawnp does), with `argv` and the game's environment; the caller
  /// reaps the child. 0 and the child's id in `child`, or the error number
  /// of the lookup, the fork or the exec (ENOENT when no such program is on
  /// the PATH); no child is left then.
  static int start(const char* file, char* const argv[], pid_t& child);
};

}  // namespace gx
