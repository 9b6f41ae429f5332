#pragma once

namespace gx {

/// Whether a window's OpenGL ES context should be made through GLX on the
/// display that DISPLAY names: only where GLX gives a direct ES context of
/// 3.0 or later (with Mesa's software rasteriser such a context presents
/// through the X server's shared memory, and has fence sync objects). Asked
/// on an X connection of its own, with an X error handler that records the
/// errors of that connection instead of ending the process. Main thread.
struct GlxProbe {
  /// Tries GLX once; `reason` says why GLX was chosen or refused.
  static GlxProbe run();

  bool usable = false;
  const char* reason = "";
};

}  // namespace gx
