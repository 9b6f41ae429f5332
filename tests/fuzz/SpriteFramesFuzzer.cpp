// Fuzz target: a sprite-frame list (property list, formats 0 to 3) added
// to the frame cache for a texture, then removed again.
#include "FuzzSupport.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static gx::CCTexture2D* const texture = new gx::CCTexture2D();
  const std::string path = gx::fuzz::writeInput("input.plist", data, size);
  gx::CCSpriteFrameCache* cache = gx::CCSpriteFrameCache::sharedSpriteFrameCache();
  cache->addSpriteFramesWithFile(path.c_str(), texture);
  cache->removeSpriteFramesFromFile(path.c_str());
  gx::CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  gx::fuzz::drainPool();
  return 0;
}
