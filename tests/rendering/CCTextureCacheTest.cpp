/*
 * Exercises the shared texture cache against small picture files in a temporary folder, with GL
 * available. The fixture writes the files, points the shared file utilities at two search folders
 * and takes the cache; the tests then load through it and compare texture pointers, retain counts,
 * GL names and captured log output. Comparing a returned pointer with a key lookup shows whether a
 * load was served from the cache, and the retain count shows who still holds the texture. The
 * cache, file utilities and pool manager are process-wide, so teardown purges them to keep one
 * test's textures and remembered failures out of the next.
 */
#include "engine/rendering/CCTextureCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PVRTestFile.h"
#include "support/GLTestContext.h"
#include "engine/core/CCFileUtils.h"
#include "engine/core/CCPoolManager.h"
#include "engine/platform/CCImage.h"
#include "engine/rendering/CCTexture2D.h"
#include "support/PngFixtures.h"
#include "support/TemporaryFolder.h"

namespace gx::test {
namespace {

/// A 2 x 2 opaque PNG of one colour.
std::string pngFile(unsigned char red) {
  const auto file = encodePng(PNG_FORMAT_RGB, {red, 0, 0, red, 0, 0, red, 0, 0, red, 0, 0}, 2, 2);
  return std::string(file.begin(), file.end());
}

// The single level is 1 x 1, while the PNG files are 2 x 2, so the width of a loaded texture tells
// which reader produced it.
std::string pvrFile() {
  const Bytes file = pvrVersion2(0x12, 1, 1, Bytes{1, 2, 3, 4});
  return std::string(file.begin(), file.end());
}

class CCTextureCacheTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    m_folder.write("images/red.png", pngFile(255));
    m_folder.write("images/dark.png", pngFile(60));
    m_folder.write("images/tile.pvr", pvrFile());
    // A PNG inside a folder whose name looks like a PVR file.
    m_folder.write("maps.pvr/ground.png", pngFile(120));
    // An ETC name holding a picture the decoder reads.
    m_folder.write("images/photo.pkm", pngFile(30));
    m_folder.write("broken.png", "not a picture");
    // Bare names such as "red.png" are found through the first folder. "images/red.png",
    // "maps.pvr/ground.png" and "broken.png" are found through the second, the root of the
    // temporary folder.
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder / "images", m_folder.path()});
    m_cache = CCTextureCache::sharedTextureCache();
  }
  void TearDown() override {
    // Purging the cache deletes GL textures, so it comes before the base fixture's teardown.
    CCTextureCache::purgeSharedTextureCache();
    CCFileUtils::purgeSharedFileUtils();
    CCPoolManager::purgePoolManager();
    GLTest::TearDown();
  }

  TemporaryFolder m_folder;
  // Not owned by the fixture. Purging the cache leaves this pointer stale until
  // sharedTextureCache() is called again.
  CCTextureCache* m_cache = nullptr;
};

TEST_F(CCTextureCacheTest, OneTexturePerFileByRelativeOrFullPath) {
  CCTexture2D* byName = m_cache->addImage("red.png");
  ASSERT_NE(byName, nullptr);
  // The full path, the bare name and the path relative to the second search folder all lead to one
  // file, so they must share one cache entry.
  EXPECT_EQ(m_cache->addImage((m_folder / "images/red.png").c_str()), byName);
  EXPECT_EQ(m_cache->addImage("images/red.png"), byName);
  EXPECT_EQ(m_cache->textureForKey("red.png"), byName);
  EXPECT_EQ(byName->retainCount(), 1u);  // the cache holds the only reference
  EXPECT_NE(m_cache->addImage("dark.png"), byName);

  CCTexture2D* tile = m_cache->addPVRImage("tile.pvr");
  ASSERT_NE(tile, nullptr);
  // The PVR entry point and the general one share their entries: a texture loaded by either is
  // returned by the other.
  EXPECT_EQ(m_cache->addImage((m_folder / "images/tile.pvr").c_str()), tile);
  EXPECT_EQ(m_cache->textureForKey("tile.pvr"), tile);
  EXPECT_EQ(m_cache->addPVRImage("tile.pvr"), tile);
}

TEST_F(CCTextureCacheTest, TheFileNameAloneDecidesTheReader) {
  CCTexture2D* ground = m_cache->addImage("maps.pvr/ground.png");
  ASSERT_NE(ground, nullptr);
  // Two pixels wide means the PNG decoder read it, although ".pvr" appears in the path. A check on
  // the whole path instead of the last component would pick the PVR reader.
  EXPECT_EQ(ground->getPixelsWide(), 2u);
  EXPECT_EQ(m_cache->addImage("tile.pvr")->getPixelsWide(), 1u);

  // ETC is not supported; the decoder is tried after it.
  testing::internal::CaptureStdout();
  // The direct ETC call fails even though the file holds a valid picture. The addImage call after
  // it must still succeed, so this failure may not block the decoder for the same file.
  EXPECT_EQ(m_cache->addETCImage((m_folder / "images/photo.pkm").c_str()), nullptr);
  CCTexture2D* photo = m_cache->addImage("photo.pkm");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->getPixelsWide(), 2u);
  EXPECT_EQ(m_cache->textureForKey("photo.pkm"), photo);
}

TEST_F(CCTextureCacheTest, UnloadableFilesGiveNullAndCacheNothing) {
  // "broken.png" exists but cannot be decoded; the other three were never written. Together they
  // cover a failure in the PNG, PVR and ETC name branches.
  for (const char* name : {"missing.png", "broken.png", "missing.pvr", "picture.pkm"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_cache->addImage(name), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
    EXPECT_EQ(m_cache->textureForKey(name), nullptr);
  }
}

TEST_F(CCTextureCacheTest, AFileThatFailsLogsOnceUntilItChanges) {
  m_folder.write("bad.pvr", "not a PVR file");
  for (const char* name : {"missing.png", "broken.png", "bad.pvr", "picture.pkm"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_cache->addImage(name), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GX: "), std::string::npos);
    // A game retrying every frame.
    testing::internal::CaptureStdout();
    // The first failure was logged above, so the retries must return null with no output at all.
    for (int retry = 0; retry < 3; ++retry) EXPECT_EQ(m_cache->addImage(name), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  testing::internal::CaptureStdout();
  // The failure was recorded through addImage, yet it also silences addPVRImage for the same file.
  EXPECT_EQ(m_cache->addPVRImage("bad.pvr"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The file comes, or is mended: the next load reads it.
  m_folder.write("missing.png", pngFile(90));
  m_folder.write("broken.png", pngFile(80));
  m_folder.write("bad.pvr", pvrFile());
  // Nothing told the cache about the new contents, so it has to notice them itself. "missing.png"
  // now turns up in the second search folder, while the other two keep their paths and change only
  // in content.
  EXPECT_NE(m_cache->addImage("missing.png"), nullptr);
  EXPECT_NE(m_cache->addImage("broken.png"), nullptr);
  EXPECT_NE(m_cache->addImage("bad.pvr"), nullptr);
}

TEST_F(CCTextureCacheTest, RemovingUnusedTexturesKeepsTheRetainedOnes) {
  CCTexture2D* kept = m_cache->addImage("red.png");
  CCTexture2D* dropped = m_cache->addImage("dark.png");
  CCTexture2D* tile = m_cache->addPVRImage("tile.pvr");
  ASSERT_TRUE(kept && dropped && tile);
  // The GL names are read now because removal may destroy these texture objects, after which they
  // cannot be asked.
  const GLuint droppedName = dropped->getName();
  const GLuint tileName = tile->getName();
  // Brings the count to 2, one for the cache and one for the test. The other two textures stay at
  // 1 and so count as unused.
  kept->retain();
  m_cache->removeUnusedTextures();
  EXPECT_EQ(m_cache->textureForKey("red.png"), kept);
  EXPECT_EQ(m_cache->textureForKey("dark.png"), nullptr);
  EXPECT_EQ(m_cache->textureForKey("tile.pvr"), nullptr);
  EXPECT_EQ(kept->retainCount(), 2u);
  // The dropped textures are gone from GL too; the kept one is not.
  EXPECT_FALSE(glIsTexture(droppedName));
  EXPECT_FALSE(glIsTexture(tileName));
  EXPECT_TRUE(glIsTexture(kept->getName()));

  // Removal by key drops the cache's reference even though the texture is in use. The count goes
  // from 2 to 1, and the test's own release then gives up the last reference.
  m_cache->removeTextureForKey("red.png");
  EXPECT_EQ(m_cache->textureForKey("red.png"), nullptr);
  EXPECT_EQ(kept->retainCount(), 1u);
  kept->release();
}

TEST_F(CCTextureCacheTest, PurgingTheCacheFreesItsTextures) {
  CCTexture2D* texture = m_cache->addImage("red.png");
  ASSERT_NE(texture, nullptr);
  const GLuint name = texture->getName();
  ASSERT_TRUE(glIsTexture(name));
  CCTextureCache::purgeSharedTextureCache();
  EXPECT_FALSE(glIsTexture(name));
  // A new cache starts empty and loads the file again.
  m_cache = CCTextureCache::sharedTextureCache();
  EXPECT_EQ(m_cache->textureForKey("red.png"), nullptr);
  EXPECT_NE(m_cache->addImage("red.png"), nullptr);
}

TEST_F(CCTextureCacheTest, ImagesInMemoryAreCachedUnderTheirKey) {
  const unsigned char pixel[4] = {9, 8, 7, 255};
  CCImage image;
  // One pixel of four 8-bit channels takes 4 bytes, which is the length passed here.
  ASSERT_TRUE(image.initWithRawPixels(pixel, 4, 1, 1, 8));

  CCTexture2D* keyed = m_cache->addUIImage(&image, "shot");
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(m_cache->addUIImage(&image, "shot"), keyed);
  EXPECT_EQ(m_cache->textureForKey("shot"), keyed);

  // Without a key each call makes a new texture that the caller owns.
  CCTexture2D* first = m_cache->addUIImage(&image, nullptr);
  CCTexture2D* second = m_cache->addUIImage(&image, nullptr);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  // This one reference belongs to the caller, not to the cache, so the test must release both
  // textures itself.
  EXPECT_EQ(first->retainCount(), 1u);
  first->release();
  second->release();

  // A null image gives null and must not leave an entry under its key.
  EXPECT_EQ(m_cache->addUIImage(nullptr, "none"), nullptr);
  EXPECT_EQ(m_cache->textureForKey("none"), nullptr);

  m_cache->removeTexture(keyed);
  EXPECT_EQ(m_cache->textureForKey("shot"), nullptr);
}

// Whichever way a texture left the cache, removing it by texture afterwards
// touches nothing, and the texture loaded again in its place is the one a
// removal by texture then takes out.
TEST_F(CCTextureCacheTest, RemovalByTextureTakesOutOnlyWhatIsCachedNow) {
  const unsigned char pixel[4] = {9, 8, 7, 255};
  CCImage image;
  ASSERT_TRUE(image.initWithRawPixels(pixel, 4, 1, 1, 8));
  // Each case pairs one way of loading with one way of removing: by texture, by key, or by
  // clearing the whole cache.
  struct Case {
    const char* key;
    // Called twice in a case; the second call has to make a new texture because the first one has
    // been removed.
    std::function<CCTexture2D*()> load;
    std::function<void(CCTexture2D*)> remove;
  };
  const std::vector<Case> cases = {
      {"red.png", [&] { return m_cache->addImage("red.png"); },
       [&](CCTexture2D* texture) { m_cache->removeTexture(texture); }},
      {"tile.pvr", [&] { return m_cache->addPVRImage("tile.pvr"); },
       [&](CCTexture2D*) { m_cache->removeTextureForKey("tile.pvr"); }},
      {"shot", [&] { return m_cache->addUIImage(&image, "shot"); },
       [&](CCTexture2D*) { m_cache->removeAllTextures(); }},
  };
  for (const Case& c : cases) {
    // A bystander that must survive the removals by texture aimed at other entries.
    ASSERT_NE(m_cache->addImage("dark.png"), nullptr);
    CCTexture2D* old = c.load();
    ASSERT_NE(old, nullptr) << c.key;
    // Keeps the old texture alive at its address. Without this the new one could be allocated at
    // the same address, and comparing the two pointers would prove nothing.
    old->retain();
    c.remove(old);
    EXPECT_EQ(m_cache->textureForKey(c.key), nullptr) << c.key;
    EXPECT_EQ(old->retainCount(), 1u) << c.key << ": only the test holds it";
    CCTexture2D* again = c.load();
    // The third case cleared the whole cache, so the bystander may have to be loaded again here;
    // in the first two cases this returns the cached one.
    CCTexture2D* other = m_cache->addImage("dark.png");
    ASSERT_TRUE(again && other) << c.key;
    ASSERT_NE(again, old) << c.key;
    m_cache->removeTexture(old);
    EXPECT_EQ(m_cache->textureForKey(c.key), again) << c.key << ": the old one's removal left the new";
    EXPECT_EQ(m_cache->textureForKey("dark.png"), other) << c.key;
    m_cache->removeTexture(again);
    EXPECT_EQ(m_cache->textureForKey(c.key), nullptr) << c.key;
    EXPECT_EQ(m_cache->textureForKey("dark.png"), other) << c.key;
    old->release();
    // Empties the cache so that the next case starts from a fresh load.
    m_cache->removeAllTextures();
  }
}

TEST_F(CCTextureCacheTest, DumpListsEveryTextureAndTheTotal) {
  m_cache->addImage("red.png");
  m_cache->addImage("dark.png");
  testing::internal::CaptureStdout();
  m_cache->dumpCachedTextureInfo();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("red.png"), std::string::npos);
  EXPECT_NE(log.find("dark.png"), std::string::npos);
  // Two files were loaded, so the total line has to count two.
  EXPECT_NE(log.find("2 textures"), std::string::npos);

  m_cache->removeAllTextures();
  EXPECT_EQ(m_cache->textureForKey("red.png"), nullptr);
}

}  // namespace
}  // namespace gx::test
