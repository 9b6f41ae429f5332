/*
 * Measures what it costs to step about ten thousand live particles, held either by one standalone
 * quad system or by ten systems under a shared batch node. Both benchmarks make the offscreen
 * context current, seed the random generator and build their systems from the same recipe, so
 * their figures can be compared. The shared loop then warms the systems up and times calls of
 * update alone; it never draws. The benchmark argument selects the emitter mode. Whoever builds
 * the systems and the texture holds references to them and gives these back after the timed loop,
 * the director last.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCParticleBatchNode.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kLife = 1;

// The static is initialised on the first call only. If that creation gives null, later calls see
// the same null and return false, and the benchmarks skip with an error.
bool makeGLCurrent() {
  // Kept for the process: the systems' buffers live in it.
  static GLContext* const context = GLContext::createOffscreen(64, 64);
  return context && context->makeCurrent();
}

// The 16 bytes are 2 x 2 pixels of 4 channels at 8 bits, all opaque white. The caller owns the
// returned reference and must release it; the image is needed only until the texture has been
// initialised from it.
CCTexture2D* whiteTexture() {
  const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                    255, 255, 255, 255, 255, 255, 255, 255};
  auto* image = new CCImage();
  image->initWithRawPixels(pixels, sizeof(pixels), 2, 2, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  return texture;
}

// A system whose particles live exactly kLife seconds and are born at
// total / kLife a second: once warm, births equal deaths and about `total`
// particles live, each turning as it ages.
CCParticleSystemQuad* steadySystem(unsigned int total, int mode, CCTexture2D* texture) {
  auto* system = new CCParticleSystemQuad();
  system->initWithTotalParticles(total);
  system->setEmitterMode(mode);
  system->setDuration(kCCParticleDurationInfinity);
  system->setLife(kLife);
  // With a total of 10,000 and a life of 1 s this is 10,000 births a second, or about 167 in each
  // 60 Hz frame.
  system->setEmissionRate(static_cast<float>(total) / kLife);
  system->setAngle(90);
  system->setAngleVar(360);
  system->setSpeed(60);
  system->setSpeedVar(20);
  // Settings for both emitter modes are given, whichever one is chosen, so that the gravity and
  // radius runs share one recipe.
  system->setGravity(CCPoint(0, -30));
  system->setRadialAccel(-10);
  system->setTangentialAccel(15);
  system->setStartRadius(80);
  system->setStartRadiusVar(20);
  system->setEndRadius(10);
  system->setRotatePerSecond(90);
  system->setRotatePerSecondVar(30);
  system->setStartSize(8);
  system->setStartSizeVar(2);
  system->setEndSize(2);
  system->setStartSpin(0);
  system->setEndSpin(360);
  system->setStartSpinVar(45);
  system->setStartColor({1, 0.5f, 0.25f, 1});
  system->setEndColor({0.2f, 0.2f, 0.8f, 0});
  system->setTexture(texture);
  system->setPosition(CCPoint(100, 100));
  return system;
}

// Frames of `systems` updates; items are live particles per frame.
void runFrames(benchmark::State& state, const std::vector<CCParticleSystemQuad*>& systems,
               bool countUpload) {
  // Warm up past one life so births and deaths balance.
  for (int frame = 0; frame < 2 * 60; ++frame) {
    for (CCParticleSystemQuad* system : systems) system->update(kFrame);
  }
  uint64_t live = 0;
  uint64_t uploaded = 0;
  // Read after the 120 warm-up frames, so what the systems allocate while filling up stays out of
  // the per-frame figure.
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    for (CCParticleSystemQuad* system : systems) {
      system->update(kFrame);
      // Summed over systems and frames: ten systems of about 1,000 particles add about 10,000 per
      // frame, and dividing by the iterations gives that number back.
      live += system->getParticleCount();
    }
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(static_cast<int64_t>(live));
  state.counters["live/frame"] = benchmark::Counter(static_cast<double>(live) /
                                                    static_cast<double>(state.iterations()));
  if (countUpload) {
    // The standalone upload is the live quads of each update.
    uploaded = live * sizeof(ccV3F_C4B_T2F_Quad);
    // Worked out from the live count rather than measured from GL calls. The batched run passes
    // false and so reports no such counter.
    state.counters["upload bytes/frame"] = benchmark::Counter(
        static_cast<double>(uploaded) / static_cast<double>(state.iterations()));
  }
}

void BM_ParticleStandalone(benchmark::State& state) {
  if (!makeGLCurrent()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  // Puts std::rand at the same starting point for each run, so code that draws from it sees the
  // same sequence.
  std::srand(1);
  CCTexture2D* texture = whiteTexture();
  CCParticleSystemQuad* system = steadySystem(10000, static_cast<int>(state.range(0)), texture);
  runFrames(state, {system}, true);
  system->unscheduleUpdate();
  system->release();
  texture->release();
  CCDirector::sharedDirector()->release();
}

void BM_ParticleBatched(benchmark::State& state) {
  if (!makeGLCurrent()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  std::srand(1);
  CCTexture2D* texture = whiteTexture();
  CCParticleBatchNode* batch = CCParticleBatchNode::createWithTexture(texture, 10000);
  batch->retain();
  std::vector<CCParticleSystemQuad*> systems;
  // Ten systems of 1,000 match both the capacity given to the batch node and the total of the
  // standalone run.
  for (int i = 0; i < 10; ++i) {
    CCParticleSystemQuad* system = steadySystem(1000, static_cast<int>(state.range(0)), texture);
    batch->addChild(system);
    // The reference from steadySystem is kept beside the batch node's use of the system, so these
    // pointers stay valid until the release loop below.
    systems.push_back(system);
  }
  runFrames(state, systems, false);
  for (CCParticleSystemQuad* system : systems) {
    system->unscheduleUpdate();
    system->release();
  }
  batch->release();
  texture->release();
  CCDirector::sharedDirector()->release();
}

// Argument: the emitter mode (0 gravity, 1 radius).
BENCHMARK(BM_ParticleStandalone)->ArgName("mode")->Arg(kCCParticleModeGravity)->Arg(kCCParticleModeRadius);
BENCHMARK(BM_ParticleBatched)->ArgName("mode")->Arg(kCCParticleModeGravity)->Arg(kCCParticleModeRadius);

}  // namespace
}  // namespace gx
