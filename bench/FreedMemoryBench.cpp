// Scene changes in a large game, the frames around them at 60 Hz, each frame
// taking and freeing 2 MB in 64 KB blocks as the software rasteriser does
// for its bins. Each run frees a scene at the change and tells the heap
// (`FreedMemory::sceneChanged`); each case reports the longest frame from
// the change on (the frame's own work and whatever the giving back adds to
// it; the manual time; the counter is the longest of all runs), the frames
// over one refresh (all runs), the frames until the giving back ended (the
// most of any run), and the anonymous resident memory before the change and
// 230 frames after it.
//   BM_SceneOfLargeBlocks         256 MB in 4 MB blocks
//   BM_SceneBetweenKeptBlocks     100,000 blocks of 1.1-3 KB, each followed
//                                 by a 64-byte block that stays
//   BM_SecondChangeWhileGivingBack  the same, and a second scene of its
//                                 kind made and freed 6 frames after the
//                                 first change
//   BM_SceneFreedOnAnotherThread  the same as the second case, its blocks
//                                 freed by a thread that stays
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/platform/linux/FreedMemory.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kLargeBlocks = 64;
constexpr size_t kLargeBlockBytes = 4u << 20;
constexpr size_t kStrings = 100000;
constexpr size_t kKeptBlockBytes = 64;
constexpr int kBinBlocks = 32;
constexpr size_t kBinBlockBytes = 64u << 10;
constexpr int kFramesBefore = 10;
constexpr int kFramesAfter = 230;
constexpr int kSecondChangeAfter = 6;
constexpr double kRefreshMs = 1000.0 / 60;

enum class Shape { kLargeBlocks, kBetweenKept, kSecondChange, kOtherThread };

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

void* writtenBlock(size_t bytes) {
  void* block = std::malloc(bytes);
  std::memset(block, 1, bytes);
  return block;
}

// A scene of large blocks, and blocks that outlive it, taken until one lies
// after its last block (the top of a heap that grows upwards goes back by
// itself when freed).
std::vector<void*> largeScene(std::vector<void*>* kept) {
  std::vector<void*> scene;
  for (size_t i = 0; i < kLargeBlocks; ++i) scene.push_back(writtenBlock(kLargeBlockBytes));
  do {
    kept->push_back(std::malloc(4096));
  } while (kept->back() < scene.back());
  return scene;
}

// The strings of a scene that holds them in an array (1,100 to 3,099 bytes,
// in the order a game makes them), each followed by a small block made at
// the same time that outlives the scene.
std::vector<void*> stringScene(std::vector<void*>* kept) {
  std::vector<void*> scene;
  scene.reserve(kStrings);
  for (size_t i = 0; i < kStrings; ++i) {
    scene.push_back(writtenBlock(1100 + i * 7919 % 2000));
    kept->push_back(writtenBlock(kKeptBlockBytes));
  }
  return scene;
}

void freeAll(std::vector<void*>* blocks) {
  for (void* block : *blocks) std::free(block);
  blocks->clear();
}

// One frame's work: the rasteriser's bins, taken, written and freed.
void drawFrame() {
  void* bins[kBinBlocks];
  for (void*& block : bins) block = writtenBlock(kBinBlockBytes);
  for (void* block : bins) std::free(block);
  benchmark::ClobberMemory();
}

// A thread of the game's that frees what it is handed and stays.
class FreeingThread {
 public:
  FreeingThread() : m_thread([this] { run(); }) {}
  ~FreeingThread() {
    m_stop.store(true);
    m_thread.join();
  }
  // Frees the blocks on this thread; returns once they are freed.
  void freeAll(std::vector<void*>* blocks) {
    m_blocks.store(blocks);
    while (m_blocks.load() != nullptr) std::this_thread::yield();
  }

 private:
  void run() {
    while (!m_stop.load()) {
      if (std::vector<void*>* blocks = m_blocks.load()) {
        ::freeAll(blocks);
        m_blocks.store(nullptr);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  std::atomic<std::vector<void*>*> m_blocks{nullptr};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

void sceneChange(benchmark::State& state, Shape shape) {
  double worstOfAll = 0;
  double over = 0;
  double framesToGiveBack = 0;
  double before = 0;
  double after = 0;
  for (auto _ : state) {
    std::vector<void*> kept;
    std::vector<void*> scene = shape == Shape::kLargeBlocks ? largeScene(&kept) : stringScene(&kept);
    std::vector<void*> second;
    FreeingThread freeing;
    Clock::time_point next = Clock::now();
    double worst = 0;
    for (int frame = 0; frame < kFramesBefore + kFramesAfter; ++frame) {
      next += std::chrono::microseconds(16667);
      const Clock::time_point start = Clock::now();
      if (frame == kFramesBefore) {
        before = residentAnonymousMb();
        if (shape == Shape::kOtherThread) {
          freeing.freeAll(&scene);
        } else {
          freeAll(&scene);
        }
        gx::FreedMemory::sceneChanged();
      }
      if (frame == kFramesBefore + kSecondChangeAfter && !second.empty()) {
        freeAll(&second);
        gx::FreedMemory::sceneChanged();
      }
      drawFrame();
      if (frame >= kFramesBefore && gx::FreedMemory::givingBack()) {
        framesToGiveBack = std::max<double>(framesToGiveBack, frame - kFramesBefore + 2);
      }
      if (frame >= kFramesBefore) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        worst = std::max(worst, ms);
        over += ms > kRefreshMs;
      }
      // The second scene is made between frames (its making is the game's
      // own work, not the giving back's), and the frames go on from there.
      if (shape == Shape::kSecondChange && frame == kFramesBefore + kSecondChangeAfter - 1) {
        second = stringScene(&kept);
        next = Clock::now();
      }
      std::this_thread::sleep_until(next);
    }
    after = residentAnonymousMb();
    freeAll(&kept);
    gx::FreedMemory::giveBack();
    worstOfAll = std::max(worstOfAll, worst);
    state.SetIterationTime(worst / 1000);
  }
  state.counters["worst_frame_ms"] = worstOfAll;
  state.counters["frames_over_refresh"] = over;
  state.counters["frames_to_give_back"] = framesToGiveBack;
  state.counters["resident_before_MB"] = before;
  state.counters["resident_after_MB"] = after;
}

void BM_SceneOfLargeBlocks(benchmark::State& state) { sceneChange(state, Shape::kLargeBlocks); }
void BM_SceneBetweenKeptBlocks(benchmark::State& state) { sceneChange(state, Shape::kBetweenKept); }
void BM_SecondChangeWhileGivingBack(benchmark::State& state) { sceneChange(state, Shape::kSecondChange); }
void BM_SceneFreedOnAnotherThread(benchmark::State& state) { sceneChange(state, Shape::kOtherThread); }

BENCHMARK(BM_SceneOfLargeBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SceneBetweenKeptBlocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SecondChangeWhileGivingBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SceneFreedOnAnotherThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
