#pragma once

#include <string>
#include <vector>

namespace gx {

/// The client's command line:
///
///     gxclient [GAME_DIR] [--headless] [--frames N] [--screenshot FILE]
///              [--screenshot-every SECONDS] [--size WxH] [--documents DIR]
///              [--keyboard X,Y,W,H] [--photo FILE] [--event FRAME:NAME]...
///              [--sample-every N]
///
/// - GAME_DIR: the game folder, which plays the application bundle;
/// - --headless: no window even when a display exists (offscreen GL);
/// - --frames N: stop after N display refreshes, on the fixed-step clock
///   (each refresh advances the frame clock by exactly 1/60 s);
/// - --screenshot FILE: write the last frame there at the end; headless
///   runs also write it every few seconds (--screenshot-every, 5 s by
///   default) and use "gxclient-screenshot.png" when no file is given;
/// - --size WxH: the window or offscreen surface in pixels (1024x768);
/// - --documents DIR: the writable folder;
/// - --keyboard X,Y,W,H: the on-screen keyboard's rectangle in view points
///   (origin top left) that its show and hide notifications carry; the
///   lower 40% of the view by default;
/// - --photo FILE: an image file offered to the photo picker (as a file
///   dropped on the window is);
/// - --event FRAME:NAME: injects an event at that refresh: "resign",
///   "active", "background", "foreground", "tap:X,Y" (a click at window
///   pixels), "text:TEXT", "quit". Repeatable.
/// - --sample-every N: every N refreshes, log the live engine objects, the
///   script memory after a full collection and the resident memory (the
///   soak's samples).
struct LaunchOptions {
  struct Event {
    long frame = 0;
    std::string name;
  };

  std::string gameDirectory;
  bool headless = false;
  long frames = -1;  // -1: until quit
  std::string screenshot;
  double screenshotEvery = 5.0;
  int width = 1024;
  int height = 768;
  std::string documentsDirectory;
  std::string photo;
  bool hasKeyboardFrame = false;
  float keyboardFrame[4] = {0, 0, 0, 0};
  std::vector<Event> events;
  long sampleEvery = 0;  // 0: no samples

  /// Reads argv; false with a log line naming the argument at fault.
  bool parse(int argc, const char* const argv[]);
  /// The usage text.
  static const char* usage();
};

}  // namespace gx
