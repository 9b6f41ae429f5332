#pragma once

namespace gx {

// The application delegate's audio steps. Entering the background:
// pauseSoundForBackground, stop the animation, pause the background music,
// run the script's handler, pause the background music again. Entering the
// foreground: start the animation, resume the background music,
// resumeSoundForForeground, run the script's handler. At exit: endAudio.

/// Pauses every event player at once and applies it before returning, so
/// the event sound is silent before the application stops.
void pauseSoundForBackground();

/// Unpauses every event player at the next scripted CSound update.
void resumeSoundForForeground();

/// Ends the simple audio engine (and the platform engine behind it) and
/// releases the event sound (CSound::release) when its event system was
/// made, so that no sound device is left open at exit.
void endAudio();

}  // namespace gx
