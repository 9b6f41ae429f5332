#include "engine/platform/linux/LaunchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

bool parseLong(const char* text, long& out) {
  char* end = nullptr;
  out = std::strtol(text, &end, 10);
  return end != text && *end == '\0';
}

}  // namespace

const char* LaunchOptions::usage() {
  return "usage: gxclient [GAME_DIR] [--headless] [--frames N] [--screenshot FILE] "
         "[--screenshot-every SECONDS] [--size WxH] [--documents DIR] [--keyboard X,Y,W,H] "
         "[--photo FILE] [--event FRAME:NAME]... [--sample-every N]";
}

bool LaunchOptions::parse(int argc, const char* const argv[]) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--headless") == 0) {
      headless = true;
    } else if (std::strcmp(arg, "--frames") == 0 && hasValue) {
      if (!parseLong(argv[++i], frames) || frames < 0) {
        CCLog("--frames needs a count, not \"%s\"", argv[i]);
        return false;
      }
    } else if (std::strcmp(arg, "--sample-every") == 0 && hasValue) {
      if (!parseLong(argv[++i], sampleEvery) || sampleEvery <= 0) {
        CCLog("--sample-every needs a positive count, not \"%s\"", argv[i]);
        return false;
      }
    } else if (std::strcmp(arg, "--screenshot") == 0 && hasValue) {
      screenshot = argv[++i];
    } else if (std::strcmp(arg, "--screenshot-every") == 0 && hasValue) {
      screenshotEvery = std::atof(argv[++i]);
      if (screenshotEvery <= 0) {
        CCLog("--screenshot-every needs a positive number of seconds, not \"%s\"", argv[i]);
        return false;
      }
    } else if (std::strcmp(arg, "--size") == 0 && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        CCLog("--size needs WIDTHxHEIGHT, not \"%s\"", argv[i]);
        return false;
      }
    } else if (std::strcmp(arg, "--documents") == 0 && hasValue) {
      documentsDirectory = argv[++i];
    } else if (std::strcmp(arg, "--photo") == 0 && hasValue) {
      photo = argv[++i];
    } else if (std::strcmp(arg, "--keyboard") == 0 && hasValue) {
      float* k = keyboardFrame;
      if (std::sscanf(argv[++i], "%f,%f,%f,%f", &k[0], &k[1], &k[2], &k[3]) != 4 || k[2] <= 0 || k[3] <= 0) {
        CCLog("--keyboard needs X,Y,WIDTH,HEIGHT, not \"%s\"", argv[i]);
        return false;
      }
      hasKeyboardFrame = true;
    } else if (std::strcmp(arg, "--event") == 0 && hasValue) {
      const char* text = argv[++i];
      const char* colon = std::strchr(text, ':');
      Event event;
      if (!colon || !parseLong(std::string(text, colon).c_str(), event.frame) || event.frame < 0) {
        CCLog("--event needs FRAME:NAME, not \"%s\"", text);
        return false;
      }
      event.name = colon + 1;
      events.push_back(event);
    } else if (arg[0] != '-' && gameDirectory.empty()) {
      gameDirectory = arg;
    } else {
      CCLog("unknown or incomplete argument \"%s\"; %s", arg, usage());
      return false;
    }
  }
  return true;
}

}  // namespace gx
