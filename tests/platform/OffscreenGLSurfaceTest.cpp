// The offscreen surface's end: the EGL display its context was made on goes
// with the last context made there, and with it the driver's threads (the
// software rasteriser's), so a process that has ended its surface has only
// the threads it had before. Each case runs in a process of its own (this
// test run again): the suite's shared context would keep the display.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/platform/linux/OffscreenGLSurface.h"

namespace gx::test {
namespace {

// A thread that has ended may still be listed for a moment after its join.
constexpr auto kThreadsEndWithin = std::chrono::seconds(30);

size_t threadCount() {
  size_t count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// The thread count once it is back to `expected`, or what it was when the
// wait gave up.
size_t threadCountAfterEnds(size_t expected) {
  const auto deadline = std::chrono::steady_clock::now() + kThreadsEndWithin;
  size_t count = threadCount();
  while (count != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    count = threadCount();
  }
  return count;
}

// Clears the surface's context to green and reads a pixel back.
bool drawsGreen(OffscreenGLSurface& surface) {
  if (!surface.makeCurrent()) return false;
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  return pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0 && pixel[3] == 255;
}

// Runs `body` in a process of its own, which prints what it saw and exits
// 0 when all was as expected.
void expectInOwnProcess(void (*body)()) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(OffscreenGLSurfaceTest, TheLastSurfaceToEndTakesTheDriversThreadsWithIt) {
  expectInOwnProcess([] {
    const size_t before = threadCount();
    std::unique_ptr<OffscreenGLSurface> surface = OffscreenGLSurface::create(16, 16);
    if (!surface || !drawsGreen(*surface)) {
      std::fprintf(stderr, "no offscreen surface that draws\n");
      _exit(2);
    }
    const size_t drawing = threadCount();
    surface.reset();
    const size_t after = threadCountAfterEnds(before);
    std::fprintf(stderr, "threads: %zu before the surface, %zu while it drew, %zu after its end\n", before, drawing,
                 after);
    _exit(drawing > before && after == before ? 0 : 1);
  });
}

// The display is shared: ending one surface leaves another drawing, and the
// driver's threads live on until the last one ends.
TEST(OffscreenGLSurfaceTest, ASurfaceThatEndsBeforeAnotherLeavesItDrawing) {
  expectInOwnProcess([] {
    const size_t before = threadCount();
    std::unique_ptr<OffscreenGLSurface> first = OffscreenGLSurface::create(16, 16);
    std::unique_ptr<OffscreenGLSurface> second = OffscreenGLSurface::create(16, 16);
    if (!first || !second) {
      std::fprintf(stderr, "no offscreen surfaces\n");
      _exit(2);
    }
    const size_t drawing = threadCount();
    first.reset();
    const bool secondDraws = drawsGreen(*second);
    const size_t withSecond = threadCount();
    second.reset();
    const size_t after = threadCountAfterEnds(before);
    std::fprintf(stderr, "second %s; threads: %zu before, %zu with both, %zu with the second, %zu after\n",
                 secondDraws ? "draws" : "does not draw", before, drawing, withSecond, after);
    _exit(secondDraws && withSecond == drawing && after == before ? 0 : 1);
  });
}

}  // namespace
}  // namespace gx::test
