#pragma once

#include <string>
#include <vector>

namespace gx {

/// The client's command line, read once at launch (the README's "Launch
/// options" lists each option).
struct LaunchOptions {
  /// An --event FRAME:NAME: NAME is injected after refresh FRAME (0:
  /// before the first refresh).
  struct Event {
    long frame = 0;
    std::string name;
  };

  /// What an event's NAME asks for, read by `readEventName`.
  struct EventAction {
    enum class Kind { Resign, Active, Background, Foreground, Tap, Text, Quit };
    Kind kind = Kind::Quit;
    int x = 0;  // a tap's window pixel, origin top left
    int y = 0;
    std::string text;  // typed text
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
  bool help = false;               // --help: show the usage, run nothing
  std::string error;               // after a refused command line: what is wrong, naming the argument

  /// Reads argv; false, with `error` set, at the first argument at fault;
  /// nothing is written (the caller reports the error with the usage).
  /// --help ends the reading: what follows it is not looked at. Every
  /// --event is checked here: its NAME (`readEventName` on the --size
  /// surface) and its FRAME, which must leave the event a refresh to be seen
  /// in a run of --frames N (below N, a tap below N - 1 since its release
  /// comes one refresh later).
  bool parse(int argc, const char* const argv[]);
  /// Reads an event NAME: "resign", "active", "background", "foreground",
  /// "quit", "tap:X,Y" (whole pixels inside a width x height surface) or
  /// "text:TEXT" (1 to 31 bytes, what one typed-text event holds). The
  /// empty text when it is one, else what is wrong with it.
  static std::string readEventName(const std::string& name, int width, int height, EventAction& action);
  /// The usage text.
  static const char* usage();
};

}  // namespace gx
