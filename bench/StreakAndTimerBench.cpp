#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCMotionStreak.h"
#include "engine/rendering/CCProgressTimer.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/GLCalls.h"

namespace gx {
namespace {

constexpr int kItems = 100;
constexpr float kFrame = 1.0f / 60;

/// A 1024 x 768 offscreen target with a projection of one unit per pixel;
/// null (and the benchmark skipped) without one.
std::unique_ptr<GLContext> offscreenTarget(benchmark::State& state) {
  std::unique_ptr<GLContext> context(GLContext::createOffscreen(1024, 768));
  if (!context || !context->makeCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return nullptr;
  }
  CCDirector::sharedDirector();
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, 1024, 0, 768, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
  gl::viewport(0, 0, 1024, 768);
  return context;
}

CCTexture2D* solidTexture() {
  std::vector<unsigned char> pixels(32 * 32 * 4, 200);
  auto* texture = new CCTexture2D();
  texture->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 32, 32, CCSize(32, 32));
  return texture;
}

/// CPU time per item and frame, and allocations per frame.
void reportPerItem(benchmark::State& state, uint64_t allocationsBefore) {
  state.counters["time/item"] = benchmark::Counter(
      kItems, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench::reportAllocationsPerFrame(state, allocationsBefore);
}

// One frame of 100 streaks (fade 1 s, stroke 8), each following a point on
// its own circle: every streak records a point, ages the others, drops the
// oldest and is drawn. Reading one pixel back waits for the GPU.
void streakFrame(benchmark::State& state) {
  std::unique_ptr<GLContext> context = offscreenTarget(state);
  if (!context) return;
  CCTexture2D* texture = solidTexture();
  std::vector<CCMotionStreak*> streaks;
  for (int i = 0; i < kItems; ++i) {
    CCMotionStreak* streak = CCMotionStreak::create(1, -1, 8, ccc3(255, 255, 255), texture);
    streak->retain();
    streaks.push_back(streak);
  }
  CCPoolManager::sharedPoolManager()->pop();
  unsigned char pixel[4];
  auto frame = [&](int n) {
    for (int i = 0; i < kItems; ++i) {
      const float angle = 0.05f * static_cast<float>(n) + static_cast<float>(i);
      streaks[static_cast<size_t>(i)]->setPosition(
          CCPoint(100.0f + 8.0f * static_cast<float>(i) + 60 * std::cos(angle),
                  384 + 60 * std::sin(angle)));
      streaks[static_cast<size_t>(i)]->update(kFrame);
      streaks[static_cast<size_t>(i)]->visit();
    }
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  };
  // Fill the ribbons first: from then on a point dies for each one recorded.
  int n = 0;
  for (; n < 120; ++n) frame(n);
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) frame(n++);
  reportPerItem(state, allocations);
  for (CCMotionStreak* streak : streaks) streak->release();
  texture->release();
  CCPoolManager::purgePoolManager();
}

// One frame of 100 progress timers, half radial (every other one reversed)
// and half bars (every other one reversed), whose percentage steps by 0.7
// each frame, so that the radial ones keep crossing corners; each is drawn.
void timerFrame(benchmark::State& state) {
  std::unique_ptr<GLContext> context = offscreenTarget(state);
  if (!context) return;
  CCTexture2D* texture = solidTexture();
  std::vector<CCProgressTimer*> timers;
  for (int i = 0; i < kItems; ++i) {
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(texture));
    timer->setType(i < kItems / 2 ? kCCProgressTimerTypeRadial : kCCProgressTimerTypeBar);
    timer->setReverseProgress(i % 2 == 1);
    timer->setPosition(CCPoint(20.0f + 40.0f * static_cast<float>(i % 25),
                               100.0f + 150.0f * static_cast<float>(i / 25)));
    timer->retain();
    timers.push_back(timer);
  }
  CCPoolManager::sharedPoolManager()->pop();
  unsigned char pixel[4];
  auto frame = [&](int n) {
    for (int i = 0; i < kItems; ++i) {
      CCProgressTimer* timer = timers[static_cast<size_t>(i)];
      timer->setPercentage(std::fmod(0.7f * static_cast<float>(n) + static_cast<float>(i), 100.0f));
      timer->visit();
    }
    gl::readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  };
  int n = 0;
  for (; n < 10; ++n) frame(n);
  const uint64_t allocations = bench::allocationCount();
  for (auto _ : state) frame(n++);
  reportPerItem(state, allocations);
  for (CCProgressTimer* timer : timers) timer->release();
  texture->release();
  CCPoolManager::purgePoolManager();
}

BENCHMARK(streakFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(timerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
