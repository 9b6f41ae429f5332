// Fuzz target: a particle definition file (with or without an embedded,
// compressed texture) made into a quad particle system on an offscreen GL
// context, which then runs a few steps.
#include <cstdlib>

#include "FuzzSupport.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCTextureCache.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Kept for the life of the process, as the tests keep theirs.
  static gx::GLContext* const context = gx::GLContext::createOffscreen(64, 64);
  if (!context || !context->makeCurrent()) std::abort();
  gx::CCDirector::sharedDirector()->setContentScaleFactor(1);
  gx::fuzz::folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gx::fuzz::writeInput("input.plist", data, size);
  if (gx::CCParticleSystemQuad* system = gx::CCParticleSystemQuad::create(path.c_str())) {
    for (int step = 0; step < 3; ++step) system->update(0.1f);
    // A system schedules its own update, and the scheduler holds it until
    // it is unscheduled (on leaving a scene; this one never enters one).
    system->unscheduleUpdate();
  }
  gx::fuzz::drainPool();
  gx::CCTextureCache::sharedTextureCache()->removeAllTextures();
  return 0;
}
