// Fuzz target: an animation list (property list, versions 1 and 2) added to
// the animation cache, which is then purged.
#include "FuzzSupport.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCSpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = gx::fuzz::writeInput("input.plist", data, size);
  gx::CCAnimationCache::sharedAnimationCache()->addAnimationsWithFile(path.c_str());
  gx::CCAnimationCache::purgeSharedAnimationCache();
  gx::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  gx::fuzz::drainPool();
  return 0;
}
