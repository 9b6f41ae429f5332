#pragma once

namespace gx {

/// The pause a focus loss makes, kept apart from the game's own: the
/// director's `pause()` is the game's (a pause menu), and a focus return
/// lifts only the pause its loss made.

/// Pauses a running director and remembers that the focus loss did; a
/// director the game paused stays the game's. A `pause()` while this pause
/// holds makes it the game's; a `resume()` ends it.
void ccPauseDirectorForFocusLoss();
/// Resumes the director only when `ccPauseDirectorForFocusLoss` paused it.
void ccResumeDirectorAfterFocusLoss();

}  // namespace gx
