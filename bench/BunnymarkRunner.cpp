// The bunnymark's runner: plays the bench/bunnymark game folder headless on
// the fixed-step clock, the way the run command plays a game, and prints one
// line: bunnies, measured frames, scale, milliseconds per frame,
// microseconds per bunny per frame, allocations per steady frame (the
// engine's new and malloc; apart from them, the Lua state's own) and vertex
// buffer stores made per frame; then
// one line of anonymous resident memory at frame 60 and at the end.
//
//   bench_bunnymark [--count N] [--frames F] [--scale S] [--resident-bound P]
//
// Each setting may also come from the environment (GX_BUNNY_COUNT,
// GX_BUNNY_FRAMES, GX_BUNNY_SCALE); the command line wins. S is a number or
// a fraction ("1/16"). Ten warm-up frames run before the measured ones.
// With --resident-bound, the run fails when the resident memory at the end
// is more than P percent above (or below) the one at frame 60.
#include <SDL2/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AllocationCounter.h"
#include "LuaAllocationCounter.h"
#include "Classes/AppController.h"
#include "Classes/AppDelegate.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/platform/linux/RunLoop.h"
#include "engine/rendering/GLCalls.h"
#include "engine/script/CCLuaEngine.h"

namespace {

constexpr long kWarmUpFrames = 10;
// The frame whose resident memory the last one is compared with.
constexpr long kResidentBaseFrame = 60;

struct Settings {
  long count = 10000;
  long frames = 300;
  double scale = 1.0;
  double residentBound = 0;  // percent; 0: not checked
};

// "N", "A/B"; false for anything else or a value that is not positive.
bool parsePositive(const char* text, double* value) {
  char* end = nullptr;
  double number = std::strtod(text, &end);
  if (end == text) return false;
  if (*end == '/') {
    const char* denominator = end + 1;
    const double divisor = std::strtod(denominator, &end);
    if (end == denominator || divisor <= 0) return false;
    number /= divisor;
  }
  if (*end != '\0' || !(number > 0)) return false;
  *value = number;
  return true;
}

bool apply(const char* name, const char* text, Settings* settings) {
  double value = 0;
  if (!parsePositive(text, &value)) {
    std::fprintf(stderr, "bench_bunnymark: %s must be a positive number, not \"%s\"\n", name, text);
    return false;
  }
  if (std::strcmp(name, "scale") == 0) {
    settings->scale = value;
  } else if (std::strcmp(name, "resident-bound") == 0) {
    settings->residentBound = value;
  } else if (std::strcmp(name, "count") == 0) {
    settings->count = static_cast<long>(value);
  } else {
    settings->frames = static_cast<long>(value);
  }
  return true;
}

bool readSettings(int argc, char* argv[], Settings* settings) {
  static const char* const kNames[][2] = {
      {"count", "GX_BUNNY_COUNT"}, {"frames", "GX_BUNNY_FRAMES"}, {"scale", "GX_BUNNY_SCALE"}};
  for (const auto& name : kNames) {
    if (const char* text = std::getenv(name[1]); text && *text && !apply(name[0], text, settings)) return false;
  }
  for (int i = 1; i < argc; ++i) {
    const char* option = argv[i];
    if (std::strncmp(option, "--", 2) != 0 || i + 1 >= argc ||
        (std::strcmp(option + 2, "count") != 0 && std::strcmp(option + 2, "frames") != 0 &&
         std::strcmp(option + 2, "scale") != 0 && std::strcmp(option + 2, "resident-bound") != 0)) {
      std::fprintf(stderr, "usage: bench_bunnymark [--count N] [--frames F] [--scale S] [--resident-bound P]\n");
      return false;
    }
    if (!apply(option + 2, argv[++i], settings)) return false;
  }
  return true;
}

// Waits until the GPU has drawn everything asked so far.
void waitForGpu() {
  unsigned char pixel[4];
  gx::gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// Resident pages less the shared ones (mapped files), in kilobytes: what the
// heap, the stacks and the driver's buffers hold.
long anonymousResidentKilobytes() {
  long size = 0, resident = 0, shared = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const bool read = std::fscanf(statm, "%ld %ld %ld", &size, &resident, &shared) == 3;
  std::fclose(statm);
  return read ? (resident - shared) * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings settings;
  if (!readSettings(argc, argv, &settings)) return 2;
  // The game's scripts read their settings from the environment.
  setenv("GX_BUNNY_COUNT", std::to_string(settings.count).c_str(), 1);
  char scale[32];
  std::snprintf(scale, sizeof scale, "%.17g", settings.scale);
  setenv("GX_BUNNY_SCALE", scale, 1);

  gx::LaunchOptions options;
  options.gameDirectory = GX_BUNNYMARK_DIR;
  options.headless = true;
  options.frames = kWarmUpFrames + settings.frames;  // the fixed-step clock
  gx::DeviceFolders::setBundleDirectory(options.gameDirectory);

  auto* application = new gx::AppDelegate();
  int status = 1;
  {
    gx::AppController controller(options);
    if (controller.didFinishLaunching()) {
      gx::RunLoop& loop = gx::RunLoop::main();
      loop.run(kWarmUpFrames);
      waitForGpu();
      lua_State* L = gx::CCLuaEngine::sharedLuaEngine()->getLuaState();
      gx::bench::LuaAllocationCounter luaAllocations;
      luaAllocations.install(L);
      const uint64_t allocations = gx::bench::allocationCount();
      const uint64_t bufferStores = gx::glCallCount(gx::GLCall::BufferData);
      const auto start = std::chrono::steady_clock::now();
      // Split at the frame whose memory is the base; the clock runs on.
      const long before = std::min(settings.frames, kResidentBaseFrame - kWarmUpFrames);
      long frames = loop.run(before);
      const long baseResident = anonymousResidentKilobytes();
      frames += loop.run(settings.frames - before);
      waitForGpu();
      luaAllocations.uninstall(L);
      const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
      const double perFrame = elapsed.count() / static_cast<double>(frames);
      const double storesPerFrame =
          static_cast<double>(gx::glCallCount(gx::GLCall::BufferData) - bufferStores) / static_cast<double>(frames);
      std::printf("bunnymark: %ld bunnies, %ld frames, scale %g: %.3f ms per frame, %.4f us per bunny per frame, "
                  "%.2f allocations per frame (%.2f in the Lua state), %.2f buffer stores per frame\n",
                  settings.count, frames, settings.scale, perFrame, perFrame * 1000.0 / static_cast<double>(settings.count),
                  static_cast<double>(gx::bench::allocationCount() - allocations) / static_cast<double>(frames),
                  static_cast<double>(luaAllocations.count()) / static_cast<double>(frames), storesPerFrame);
      const long endResident = anonymousResidentKilobytes();
      const double change =
          baseResident > 0 ? 100.0 * static_cast<double>(endResident - baseResident) / static_cast<double>(baseResident) : 0;
      std::printf("bunnymark: anonymous resident memory %ld KB at frame %ld, %ld KB at frame %ld (%+.1f %%)\n",
                  baseResident, kWarmUpFrames + before, endResident, kWarmUpFrames + frames, change);
      status = 0;
      if (settings.residentBound > 0 && std::fabs(change) > settings.residentBound) {
        std::fprintf(stderr, "bench_bunnymark: resident memory moved %+.1f %%, more than the %g %% allowed\n", change,
                     settings.residentBound);
        status = 1;
      }
    }
    delete application;
  }
  SDL_Quit();
  return status;
}
