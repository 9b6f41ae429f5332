#pragma once

namespace gx {

/// The windowing toolkit that comes with the browser engine's library. The
/// game's own windows on a display (page windows, the login dialog, alert
/// boxes) are its windows; the main run loop hands it its events once per
/// refresh. Main thread only.
namespace Toolkit {

/// Loads the browser engine's library and opens the toolkit on the display,
/// once; false (logged) when either fails.
bool open();
/// Whether `open` has succeeded.
bool isOpen();
/// Handles the toolkit's pending events without waiting, a bounded number
/// so that a flood cannot hold the game's frame; the game's GL context is
/// current again afterwards. Does nothing before `open`.
void pumpEvents();

}  // namespace Toolkit

}  // namespace gx
