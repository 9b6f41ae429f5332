#pragma once

namespace gx {

/// The shared libraries of the process. The GL driver and the window
/// system's libraries are opened at run time by the GL and window libraries
/// and closed again when the display or context that needed them goes, and
/// the sound system's modules likewise with the sound device; a library
/// unloaded that way takes with it the names the leak checker needs for the
/// state it kept, and the thread-local storage it gave the threads. Once a
/// GL context has been made, and again once the sound device has opened,
/// everything loaded is kept loaded for the life of the process, as it would
/// be for a game that keeps its window and its sound.
struct LoadedLibraries {
  /// Marks every library loaded now as never to be unloaded. Cheap to call
  /// again: libraries already kept are skipped.
  static void keepLoaded();
};

}  // namespace gx
