/*
 * Checks what the director lets go of, both when it ends and when it is asked to purge cached
 * data. Each test fills shared caches with a tiny texture, small files or a setting, triggers the
 * purge, and then compares the live object count or looks the entries up again. The fixture puts
 * two temporary folders behind the file utilities and takes leftovers of earlier tests out of the
 * object baseline. An end() shows its effect only after the next tick(), so the checks follow that
 * tick.
 */
#include <gtest/gtest.h>

#include <string>

#include "DirectorTest.h"
#include "engine/core/CCConfiguration.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCNotificationCenter.h"
#include "engine/core/CCUserDefault.h"
#include "engine/platform/CCImage.h"
#include "engine/platform/linux/DeviceFolders.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationCache.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

// A director over a temporary bundle and writable folder, with no shared
// cache or record alive when the test starts.
class CCDirectorPurgeTest : public DirectorTest {
 protected:
  // The folders are set before the file utilities are purged, so an instance that worked with
  // other folders is not reused by the test.
  void SetUp() override {
    DeviceFolders::setBundleDirectory(bundle.path());
    DeviceFolders::setDocumentsDirectory(documents.path());
    CCFileUtils::purgeSharedFileUtils();
    DirectorTest::SetUp();
    // What earlier tests left in the shared caches is not part of the baseline.
    const unsigned int alive = CCObject::liveObjectCount();
    CCTextureCache::purgeSharedTextureCache();
    CCShaderCache::purgeSharedShaderCache();
    CCConfiguration::purgeSharedConfiguration();
    CCNotificationCenter::purgeNotificationCenter();
    // Takes the objects that the four purges destroyed out of the baseline. With a baseline of 12
    // and a live count that falls from 12 to 9, the baseline becomes 9.
    liveObjectsBefore -= alive - CCObject::liveObjectCount();
  }
  void TearDown() override {
    DirectorTest::TearDown();
    CCTextureCache::purgeSharedTextureCache();
    CCUserDefault::purgeSharedUserDefault();
    CCFileUtils::purgeSharedFileUtils();
    // The folders are reset last, once the shared objects that worked with them are gone.
    DeviceFolders::setBundleDirectory("");
    DeviceFolders::setDocumentsDirectory("");
  }

  // Caches a 1 x 1 texture under the key and returns it.
  static CCTexture2D* cacheTexture(const char* key) {
    // One pixel of four channels at 8 bits each, so sizeof gives the 4 bytes that a 1 x 1 image
    // needs.
    const unsigned char pixel[4] = {255, 0, 0, 255};
    auto* image = new CCImage();
    EXPECT_TRUE(image->initWithRawPixels(pixel, sizeof(pixel), 1, 1, 8));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addUIImage(image, key);
    // Drops the reference from new. The caller gets no reference to the texture, so a test that
    // needs it beyond a purge must retain it.
    image->release();
    return texture;
  }

  static std::string fullPath(const char* name) {
    return CCFileUtils::sharedFileUtils()->fullPathForFilename(name);
  }

  TemporaryFolder bundle;
  TemporaryFolder documents;
};

TEST_F(CCDirectorPurgeTest, EndPurgesTheSharedCachesAndRecords) {
  const std::string inBundle = bundle.write("f.txt", "");
  const std::string writable = documents.write("w/f.txt", "");
  // The same name exists in both folders, so the path that comes back tells which search paths are
  // in force.
  CCFileUtils::sharedFileUtils()->setSearchPaths({documents / "w"});
  ASSERT_EQ(fullPath("f.txt"), writable);
  CCConfiguration::sharedConfiguration();
  CCShaderCache::sharedShaderCache();
  CCNotificationCenter::sharedNotificationCenter();
  ASSERT_NE(cacheTexture("red"), nullptr);
  CCUserDefault::sharedUserDefault()->setIntegerForKey("score", 7);  // not flushed

  director->end();
  tick();
  director = nullptr;

  // The count comes first because the checks below use shared accessors, which can create new
  // objects.
  EXPECT_EQ(CCObject::liveObjectCount(), liveObjectsBefore)
      << "the configuration, the shaders, the textures and the notification centre are gone";
  EXPECT_EQ(fullPath("f.txt"), inBundle) << "the file utilities start again with the default search path";
  EXPECT_NE(TemporaryFolder::read(documents / "UserDefault.xml").find("<score>7</score>"), std::string::npos)
      << "the settings were flushed";
}

TEST_F(CCDirectorPurgeTest, EndPurgesTheAnimationAndSpriteFrameCaches) {
  // The animation's frame holds the sprite frame, which holds the texture.
  CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(cacheTexture("red"), CCRect(0, 0, 1, 1));
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(frame, "red");
  CCAnimation* animation = CCAnimation::create();
  animation->addSpriteFrame(frame);
  CCAnimationCache::sharedAnimationCache()->addAnimation(animation, "glow");

  director->end();
  tick();
  director = nullptr;

  EXPECT_EQ(CCObject::liveObjectCount(), liveObjectsBefore);
  EXPECT_EQ(CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("red"), nullptr);
  EXPECT_EQ(CCAnimationCache::sharedAnimationCache()->animationByName("glow"), nullptr);
  // The two lookups above brought the shared caches back, so they are purged here or they would
  // outlive the test.
  CCSpriteFrameCache::purgeSharedSpriteFrameCache();
  CCAnimationCache::purgeSharedAnimationCache();
}

TEST_F(CCDirectorPurgeTest, PurgeCachedDataDropsUnusedTexturesAndTheLookupCache) {
  CCTexture2D* kept = cacheTexture("kept");
  // This reference makes the texture count as used; the other one is left to its cache alone.
  kept->retain();
  cacheTexture("unused");
  const std::string inBundle = bundle.write("f.txt", "");
  ASSERT_EQ(fullPath("f.txt"), inBundle);
  const std::string writable = documents.write("w/f.txt", "");
  CCFileUtils::sharedFileUtils()->setSearchPaths({documents / "w"});
  ASSERT_EQ(fullPath("f.txt"), inBundle) << "cached";
  tick();  // drains the autorelease pool

  director->purgeCachedData();
  CCTextureCache* cache = CCTextureCache::sharedTextureCache();
  EXPECT_EQ(cache->textureForKey("unused"), nullptr);
  EXPECT_EQ(cache->textureForKey("kept"), kept);
  // The cached bundle path is gone, so the name goes through the new search paths and finds the
  // writable copy.
  EXPECT_EQ(fullPath("f.txt"), writable);

  // Without a GL view the textures stay: they need its context.
  director->setOpenGLView(nullptr);  // deletes the fixture's view
  view = nullptr;
  // Now only the cache holds the texture, so with a view the next purge would drop it.
  kept->release();
  director->purgeCachedData();
  EXPECT_NE(cache->textureForKey("kept"), nullptr);
}

}  // namespace
}  // namespace gx::test
