#pragma once

#include <string>
#include <vector>

namespace gx {

/// The client's command line, read once at launch (the README's "Launch
/// options" lists each option).
struct LaunchOptions {
  /// An --event FRAME:NAME: NAME is injected after refresh FRAME.
  struct Event {
    long frame = 0;
    std::string name;
  };

  std::string gameDirectory;       // empty: the bundle folder's default
  bool headless = false;           // no window even with a display
  long frames = -1;                // refreshes to run; -1: until quit
  std::string screenshot;          // the final frame's file; empty: none (headless: a default name)
  double screenshotEvery = 5.0;    // seconds between headless screenshots
  int width = 1024;                // the surface in pixels
  int height = 768;
  std::string documentsDirectory;  // empty: the default Documents folder
  std::string photo;               // an image offered to the photo picker
  bool hasKeyboardFrame = false;   // keyboardFrame holds X, Y, W, H in view points, origin top left
  float keyboardFrame[4] = {0, 0, 0, 0};
  std::vector<Event> events;
  long sampleEvery = 0;            // refreshes between memory samples; 0: none

  /// Reads argv; false with a log line naming the argument at fault.
  bool parse(int argc, const char* const argv[]);
  /// The usage text.
  static const char* usage();
};

}  // namespace gx
