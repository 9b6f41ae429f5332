// A model of a scene change in a large game: a scene holding 256 MB in the
// process heap (64 blocks of 4 MB, written) goes, and the frames around the
// change run at 60 Hz, each taking and freeing 2 MB in 64 KB blocks as the
// software rasteriser does for its bins. Each run reports the longest frame
// from the change on (the frame's own work and whatever the giving back adds
// to it; the manual time; the counter is the longest of all runs), the
// frames over one refresh (all runs), the frames until the memory is given
// back (the most of any run), and the anonymous resident memory before the
// change and 180 frames after it. Three ways of giving it back:
//   BM_SceneChangeGivesBackInSlices  the director's: a slice after each frame
//   BM_SceneChangeTrimsAtOnce        the heap's trim in the change's frame
//   BM_SceneChangeTrimsBeside        the heap's trim on a thread of its own,
//                                    which holds the heap's lock meanwhile
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/platform/linux/FreedMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kSceneBlocks = 64;
constexpr size_t kSceneBlockBytes = 4u << 20;
constexpr int kBinBlocks = 32;
constexpr size_t kBinBlockBytes = 64u << 10;
constexpr int kFramesBefore = 10;
constexpr int kFramesAfter = 180;
constexpr double kRefreshMs = 1000.0 / 60;

enum class Way { kSlices, kAtOnce, kBeside };

// Anonymous resident memory in MB, from the kernel's status of the process.
double residentAnonymousMb() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  double kb = 0;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "RssAnon: %lf kB", &kb) == 1) break;
  }
  std::fclose(status);
  return kb / 1024;
}

// One frame's work: the rasteriser's bins, taken, written and freed.
void drawFrame() {
  std::vector<char*> bins;
  bins.reserve(kBinBlocks);
  for (int i = 0; i < kBinBlocks; ++i) {
    auto* block = static_cast<char*>(std::malloc(kBinBlockBytes));
    std::memset(block, i, kBinBlockBytes);
    bins.push_back(block);
  }
  for (char* block : bins) std::free(block);
  benchmark::ClobberMemory();
}

void sceneChange(benchmark::State& state, Way way) {
  gx::FreedMemory::keepWhilePlaying();
  double worstOfAll = 0;
  double over = 0;
  double framesToGiveBack = 0;
  double before = 0;
  double after = 0;
  for (auto _ : state) {
    std::vector<char*> scene;
    for (size_t i = 0; i < kSceneBlocks; ++i) {
      auto* block = static_cast<char*>(std::malloc(kSceneBlockBytes));
      std::memset(block, 1, kSceneBlockBytes);
      scene.push_back(block);
    }
    // Blocks that outlive the scene keep its blocks off the heap's top,
    // which a free gives back by itself: taken until one lies after them.
    std::vector<void*> fences;
    do {
      fences.push_back(std::malloc(4096));
    } while (fences.back() < static_cast<void*>(scene.back()));
    std::thread beside;
    Clock::time_point next = Clock::now();
    double worst = 0;
    for (int frame = 0; frame < kFramesBefore + kFramesAfter; ++frame) {
      next += std::chrono::microseconds(16667);
      const Clock::time_point start = Clock::now();
      if (frame == kFramesBefore) {
        before = residentAnonymousMb();
        for (char* block : scene) std::free(block);
        if (way == Way::kSlices) gx::FreedMemory::sceneChanged();
        if (way == Way::kAtOnce) malloc_trim(0);
        if (way == Way::kBeside) beside = std::thread([] { malloc_trim(0); });
      }
      drawFrame();
      if (way == Way::kSlices) {
        gx::FreedMemory::giveBackSlice();
        if (frame >= kFramesBefore && gx::FreedMemory::givingBack()) {
          framesToGiveBack = std::max<double>(framesToGiveBack, frame - kFramesBefore + 2);
        }
      }
      if (frame >= kFramesBefore) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        over += ms > kRefreshMs;
      }
      std::this_thread::sleep_until(next);
    }
    if (beside.joinable()) beside.join();
    after = residentAnonymousMb();
    for (void* fence : fences) std::free(fence);
    gx::FreedMemory::giveBack();
    worstOfAll = std::max(worstOfAll, worst);
    state.SetIterationTime(worst / 1000);
  }
  state.counters["worst_frame_ms"] = worstOfAll;
  state.counters["frames_over_refresh"] = over;
  if (way == Way::kSlices) state.counters["frames_to_give_back"] = framesToGiveBack;
  state.counters["resident_before_MB"] = before;
  state.counters["resident_after_MB"] = after;
}

void BM_SceneChangeGivesBackInSlices(benchmark::State& state) { sceneChange(state, Way::kSlices); }
void BM_SceneChangeTrimsAtOnce(benchmark::State& state) { sceneChange(state, Way::kAtOnce); }
void BM_SceneChangeTrimsBeside(benchmark::State& state) { sceneChange(state, Way::kBeside); }

BENCHMARK(BM_SceneChangeGivesBackInSlices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneChangeTrimsAtOnce)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SceneChangeTrimsBeside)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
