/*
 * Turns argv into option fields in two passes and reads the names of injected events. The first
 * pass takes the arguments in order and stores values as it goes, so a refusal leaves the earlier
 * ones set. The second checks the stored events against the final surface size and refresh count.
 * Event checks answer with a text, empty when nothing is wrong, and the first fault found goes
 * into the error field.
 */
#include "engine/platform/linux/LaunchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace gx {

namespace {

// The whole text must be a number: `end` still at the start means no digits were found, and
// anything after the digits ("12x") fails too. `out` is written even on failure.
bool parseLong(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0';
}

// What one typed-text event of the window system holds, less its end mark.
constexpr size_t kTypedTextBytes = 31;

// Whether the event is seen in a run of `frames` refreshes: it is injected
// after refresh `frame` and read at the next; a tap's release comes one
// refresh after its press. Otherwise what is wrong.
std::string frameFault(long frame, long frames, bool tap) {
  // With 10 frames an event may come at frame 9 at the latest and a tap at 8. With 1 frame a tap
  // gets -1, so no frame would do and the message names no limit.
  const long last = frames - (tap ? 2 : 1);
  if (frames < 0 || frame <= last) return std::string();
  if (last < 0) {
    return "--frames " + std::to_string(frames) + " leaves no refresh to see " + (tap ? "a tap" : "an event") + " in";
  }
  return "frame " + std::to_string(frame) + " is too late for --frames " + std::to_string(frames) + " (at most " +
         std::to_string(last) + (tap ? " for a tap, whose release comes one refresh after its press)"
                                     : ": the event is seen at the refresh after its frame)");
}

// Keeps what is wrong with the command line; false.
bool refuse(std::string& error, std::string what) {
  // Returning false lets a caller record the fault and leave in one statement.
  error = std::move(what);
  return false;
}

}  // namespace

const char* LaunchOptions::usage() {
  return "usage: gxclient [GAME_DIR] [--headless] [--frames N] [--screenshot FILE] "
         "[--screenshot-every SECONDS] [--size WxH] [--documents DIR] [--keyboard X,Y,W,H] "
         "[--photo FILE] [--event FRAME:NAME]... [--sample-every N] [--help]";
}

bool LaunchOptions::parse(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // An option given last without its value matches no branch that needs one and ends in the
    // final refusal.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0) {
      help = true;
      // Leaves before the event checks, so a faulty --event ahead of --help is not reported.
      return true;
    } else if (std::strcmp(arg, "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
      // `++i` steps onto the value, so the message's argv[i] is the value and the loop goes on
      // after it.
      if (!parseLong(argv[++i], frames) || frames < 0) {
        return refuse(error, "--frames needs a count, not \"" + std::string(argv[i]) + "\"");
      }
    } else if (std::strcmp(arg, "--sample-every") == 0 && hasValue) {
      if (!parseLong(argv[++i], sampleEvery) || sampleEvery <= 0) {
        return refuse(error, "--sample-every needs a positive count, not \"" + std::string(argv[i]) + "\"");
      }
    } else if (std::strcmp(arg, "--screenshot") == 0 && hasValue) {
      screenshot = argv[++i];
    } else if (std::strcmp(arg, "--screenshot-every") == 0 && hasValue) {
      screenshotEvery = std::atof(argv[++i]);
      // atof gives 0 for text that holds no number, so this test refuses words as well as zero and
      // negatives.
      if (screenshotEvery <= 0) {
        return refuse(error,
                      "--screenshot-every needs a positive number of seconds, not \"" + std::string(argv[i]) + "\"");
      }
    } else if (std::strcmp(arg, "--size") == 0 && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        return refuse(error, "--size needs WIDTHxHEIGHT, not \"" + std::string(argv[i]) + "\"");
      }
    } else if (std::strcmp(arg, "--documents") == 0 && hasValue) {
      documentsDirectory = argv[++i];
    } else if (std::strcmp(arg, "--photo") == 0 && hasValue) {
      photo = argv[++i];
    } else if (std::strcmp(arg, "--keyboard") == 0 && hasValue) {
      float* k = keyboardFrame;
      if (std::sscanf(argv[++i], "%f,%f,%f,%f", &k[0], &k[1], &k[2], &k[3]) != 4 || k[2] <= 0 || k[3] <= 0) {
        return refuse(error, "--keyboard needs X,Y,WIDTH,HEIGHT, not \"" + std::string(argv[i]) + "\"");
      }
      // Set only once all four numbers are read and the size is positive; a refused value may have
      // changed part of the array already.
      hasKeyboardFrame = true;
    } else if (std::strcmp(arg, "--event") == 0 && hasValue) {
      const char* text = argv[++i];
      const char* colon = std::strchr(text, ':');
      Event event;
      // The first colon ends the frame, so "3:tap:100,200" is frame 3 with the name "tap:100,200".
      // The missing colon is tested first because the string is built up to that pointer.
      if (!colon || !parseLong(std::string(text, colon).c_str(), event.frame) || event.frame < 0) {
        return refuse(error, "--event needs FRAME:NAME, not \"" + std::string(text) + "\"");
      }
      event.name = colon + 1;
      events.push_back(event);
    } else if (arg[0] != '-' && gameDirectory.empty()) {
      // Only the first bare argument is the game directory; a second one is refused below.
      gameDirectory = arg;
    } else {
      return refuse(error, "unknown or incomplete argument \"" + std::string(arg) + "\"");
    }
  }
  // Events are checked once the surface size and the frame count are known.
  for (const Event& event : events) {
    EventAction action;
    std::string fault = readEventName(event.name, width, height, action);
    // The kind is looked at only when the name was read without fault, since `action` is filled in
    // only then.
    if (fault.empty()) fault = frameFault(event.frame, frames, action.kind == EventAction::Kind::Tap);
    if (!fault.empty()) {
      return refuse(error, "--event \"" + std::to_string(event.frame) + ":" + event.name + "\": " + fault);
    }
  }
  return true;
}

// `action` is left untouched whenever a fault is returned.
std::string LaunchOptions::readEventName(const std::string& name, int width, int height, EventAction& action) {
  using Kind = EventAction::Kind;
  static const struct {
    const char* name;
    Kind kind;
  } kPlainEvents[] = {{"resign", Kind::Resign},         {"active", Kind::Active}, {"background", Kind::Background},
                      {"foreground", Kind::Foreground}, {"quit", Kind::Quit}};
  const size_t colon = name.find(':');
  const std::string kind = name.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : name.substr(colon + 1);
  for (const auto& plain : kPlainEvents) {
    if (kind != plain.name) continue;
    // Even an empty argument is refused: "quit:" has a colon, "quit" has none.
    if (colon != std::string::npos) return kind + " takes no argument";
    action = EventAction{plain.kind, 0, 0, {}};
    return std::string();
  }
  if (kind == "tap") {
    const size_t comma = argument.find(',');
    long x = 0;
    long y = 0;
    // The split is at the first comma and each part must be a whole number, so "tap:1,2,3" fails
    // on "2,3".
    if (comma == std::string::npos || !parseLong(argument.substr(0, comma).c_str(), x) ||
        !parseLong(argument.substr(comma + 1).c_str(), y)) {
      return "tap needs X,Y in whole window pixels (tap:100,200)";
    }
    // Checked while still long, so the casts to int below cannot cut a large number down to one
    // that looks inside.
    if (x < 0 || y < 0 || x >= width || y >= height) {
      return "tap at " + std::to_string(x) + "," + std::to_string(y) + " is outside the " + std::to_string(width) +
             "x" + std::to_string(height) + " surface (X from 0 to " + std::to_string(width - 1) + ", Y from 0 to " +
             std::to_string(height - 1) + ")";
    }
    action = EventAction{Kind::Tap, static_cast<int>(x), static_cast<int>(y), {}};
    return std::string();
  }
  if (kind == "text") {
    if (argument.empty()) return "text needs the text to type (text:hello)";
    // Counts bytes, not characters: sixteen two-byte UTF-8 letters make 32 and are refused.
    if (argument.size() > kTypedTextBytes) {
      return "text holds at most " + std::to_string(kTypedTextBytes) + " bytes, not " +
             std::to_string(argument.size());
    }
    action = EventAction{Kind::Text, 0, 0, argument};
    return std::string();
  }
  return "unknown event \"" + kind + "\" (tap:X,Y, text:TEXT, resign, active, background, foreground or quit)";
}

}  // namespace gx
