/*
 * Measures what a crowd of skeleton animations costs per bone, once for updating alone and once
 * for updating and drawing, and counts the allocations per frame. Both benchmarks share one
 * routine, which makes an offscreen OpenGL context current, registers the skeleton, builds the
 * crowd and warms it up before the timed loop. The context has to come first, since the skeleton's
 * textures are created in it. Context and skeleton are made once per process and reused by later
 * runs.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/CCDirector.h"
#include "engine/core/kmGLMatrixStack.h"
#include "engine/extensions/armature/CCArmature.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/GLContext.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx {
namespace {

using namespace extension;

constexpr int kArmatures = 100;
constexpr int kBones = 30;
constexpr int kLoopFrames = 40;

// A failed creation is remembered too: the static stays null, and later calls return false without
// trying again.
bool makeGLCurrent() {
  // Kept for the process: the atlases' buffers live in it.
  static GLContext* const context = GLContext::createOffscreen(256, 256);
  return context && context->makeCurrent();
}

// Registers a 2 by 2 texture of a single colour, four RGBA pixels in 16 bytes, as a sprite frame.
// The references that new gave for the image and the texture are released here once they have been
// handed on.
void addFrame(const char* name, unsigned char red) {
  const unsigned char pixels[16] = {red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255};
  auto* image = new CCImage();
  image->initWithRawPixels(pixels, sizeof(pixels), 2, 2, 8, true);
  auto* texture = new CCTexture2D();
  texture->initWithImage(image);
  image->release();
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 2, 2)), name);
  texture->release();
}

// A skeleton of 30 bones, each under the one three places before it (a tree
// of depth up to 10), showing one of two textures, and a loop of 40 frames
// where every bone passes three eased key frames.
void registerSkeleton() {
  // The benchmark library may call a benchmark function several times, and both benchmarks come
  // through here, so the data is added only once.
  static bool registered = false;
  if (registered) return;
  registered = true;
  addFrame("limbA.png", 255);
  addFrame("limbB.png", 128);
  auto* armature = CCArmatureData::create();
  armature->name = "crowd";
  auto* animation = CCAnimationData::create();
  animation->name = "crowd";
  auto* movement = CCMovementData::create();
  movement->name = "walk";
  movement->duration = kLoopFrames;
  movement->durationTo = 4;
  movement->loop = true;
  movement->tweenEasing = 10000;
  for (int i = 0; i < kBones; ++i) {
    auto* bone = CCBoneData::create();
    bone->name = "bone" + std::to_string(i);
    if (i >= 3) bone->parentName = "bone" + std::to_string(i - 3);
    bone->zOrder = i;
    auto* display = CCSpriteDisplayData::create();
    // Bones 0 to 2 show limbA, 3 to 5 limbB, and so on. As the z order follows the index, the
    // texture changes every three bones, which makes ten runs per armature.
    display->displayName = i % 6 < 3 ? "limbA.png" : "limbB.png";
    bone->addDisplayData(display);
    armature->addBoneData(bone);

    auto* timeline = CCMovementBoneData::create();
    timeline->name = bone->name;
    // These add up to 40 and must keep matching kLoopFrames, the movement's duration.
    const int durations[] = {15, 15, 10};
    for (int k = 0; k < 3; ++k) {
      auto* frame = CCFrameData::create();
      frame->x = 4.0f + static_cast<float>(k);
      frame->y = 2.0f * static_cast<float>(k);
      frame->skewX = -0.2f * static_cast<float>(k);
      frame->skewY = 0.2f * static_cast<float>(k);
      frame->duration = durations[k];
      frame->tweenEasing = k == 2 ? 0 : 6;
      frame->displayIndex = 0;
      frame->zOrder = i;
      timeline->addFrameData(frame);
    }
    movement->addMovementBoneData(timeline);
  }
  animation->addMovement(movement);
  CCArmatureDataManager::sharedArmatureDataManager()->addArmatureData("crowd", armature);
  CCArmatureDataManager::sharedArmatureDataManager()->addAnimationData("crowd", animation);
}

// Lays the armatures out ten to a row, 24 units apart: number 37 stands in column 7, row 3, at
// (178, 82), and the last at (226, 226), still inside the 256 by 256 projection. Each is retained
// for the list, and runCrowd releases it.
std::vector<CCArmature*> makeCrowd() {
  std::vector<CCArmature*> crowd;
  for (int i = 0; i < kArmatures; ++i) {
    CCArmature* armature = CCArmature::create("crowd");
    armature->retain();
    armature->setPosition(CCPoint(static_cast<float>(10 + (i % 10) * 24), static_cast<float>(10 + (i / 10) * 24)));
    armature->getAnimation()->play("walk");
    crowd.push_back(armature);
  }
  return crowd;
}

void beginFrame() {
  kmMat4 projection;
  kmMat4Ortho(&projection, 0, 256, 0, 256, -1, 1);
  kmGLMatrixMode(KM_GL_PROJECTION);
  kmGLLoadMatrix(&projection);
  // Modelview is left as the current stack, reset to identity, so each frame's drawing starts from
  // the same transform.
  kmGLMatrixMode(KM_GL_MODELVIEW);
  kmGLLoadIdentity();
}

// Frames of 100 armatures of 30 bones; items are bones, so the time per item
// is the time per bone per frame.
void runCrowd(benchmark::State& state, bool draw) {
  if (!makeGLCurrent()) {
    state.SkipWithError("no offscreen OpenGL ES 2.0 context");
    return;
  }
  CCDirector::sharedDirector();
  registerSkeleton();
  std::vector<CCArmature*> crowd = makeCrowd();
  // A fixed step rather than measured time, so the motion per iteration does not depend on the
  // machine's speed.
  const float frame = static_cast<float>(CCDirector::sharedDirector()->getAnimationInterval());
  // Past the blend-in and one whole loop, drawing, so atlases reach their size.
  for (int i = 0; i < kLoopFrames + 8; ++i) {
    beginFrame();
    for (CCArmature* armature : crowd) {
      armature->update(frame);
      armature->visit();
    }
  }
  // Read after the warm-up, so the allocations of setup and atlas growth stay out of the average.
  const uint64_t start = bench::allocationCount();
  for (auto _ : state) {
    if (draw) beginFrame();
    for (CCArmature* armature : crowd) {
      armature->update(frame);
      if (draw) armature->visit();
    }
  }
  bench::reportAllocationsPerFrame(state, start);
  state.SetItemsProcessed(state.iterations() * kArmatures * kBones);
  for (CCArmature* armature : crowd) {
    armature->unscheduleUpdate();
    armature->release();
  }
}

void BM_ArmatureUpdate(benchmark::State& state) { runCrowd(state, false); }
BENCHMARK(BM_ArmatureUpdate)->Unit(benchmark::kMicrosecond);

void BM_ArmatureUpdateAndDraw(benchmark::State& state) { runCrowd(state, true); }
BENCHMARK(BM_ArmatureUpdateAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
