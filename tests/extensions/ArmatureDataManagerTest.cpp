// The data manager and the armature frame cache over real textures.
#include "engine/extensions/armature/CCArmatureDataManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmatureFixture.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/armature/CCArmatureFrameCache.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"
#include "support/GLTestContext.h"
#include "support/PngFixtures.h"

namespace gx::test {
namespace {

using namespace gx::extension;

// Feeds generated frame lists and PNG files to the native data manager and checks what arrives in
// three places: the manager's own stores, the engine's sprite frame cache and the armature frame
// cache. The text helpers build one list entry each, and this one wraps the entries with a format
// number, which decides how they are read. The sprite frame cache holds frames by name, while the
// armature frame cache maps a display name to its image path and atlas. The three have different
// lifetimes, so the tests also pin down which of them survive removeAll, init and a purge.
std::string plist(int format, const std::string& frames) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
         "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
         "</integer></dict></dict></plist>\n";
}

// Separate numeric keys, the layout read for format 0. The original width is negative on purpose:
// the first test expects -40 to come out as 40.
std::string formatZeroFrame(const std::string& name) {
  return "<key>" + name +
         "</key><dict><key>x</key><real>2</real><key>y</key><real>4</real><key>width</key><real>6</real>"
         "<key>height</key><real>8</real><key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
         "<key>originalWidth</key><integer>-40</integer><key>originalHeight</key><integer>12</integer></dict>";
}

// Geometry as brace-delimited text, used for the formats above 0. The entry says rotated, but only
// format 2 is expected to honour that; format 1 must report false from the same text.
std::string rectFrame(const std::string& name) {
  return "<key>" + name +
         "</key><dict><key>frame</key><string>{{1,2},{3,4}}</string><key>rotated</key><true/>"
         "<key>offset</key><string>{5,6}</string><key>sourceSize</key><string>{7,8}</string></dict>";
}

class ArmatureDataManagerTest : public ArmatureFixture {
 protected:
  void SetUp() override {
    ASSERT_NE(sharedGLContext(), nullptr) << "no offscreen OpenGL ES 2.0 context";
    ArmatureFixture::SetUp();
    // The director is shared, so the scale is set here rather than inherited from whatever test
    // ran before.
    CCDirector::sharedDirector()->setContentScaleFactor(1);
    writePng("hero.png");
  }
  void TearDown() override {
    ArmatureFixture::TearDown();
    // These singletons outlive the fixture. Without the purge, a frame name or image path reused
    // by a later test could find the old entry.
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCTextureCache::purgeSharedTextureCache();
  }
  // Every image has the same 4 x 4 content, so tests tell textures apart by object identity, not
  // by pixels.
  void writePng(const std::string& name) {
    const std::vector<unsigned char> pixels(4 * 4 * 4, 200);
    const auto png = encodePng(PNG_FORMAT_RGBA, pixels, 4, 4);
    write(name, std::string(png.begin(), png.end()));
  }
  CCSpriteFrame* spriteFrame(const char* name) {
    return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
  }
  CCArmatureDataManager* manager() { return CCArmatureDataManager::sharedArmatureDataManager(); }
  CCArmatureFrameCache* frames() { return CCArmatureFrameCache::sharedFrameCache(); }
};

TEST_F(ArmatureDataManagerTest, FramesOfEachFormatReachTheSpriteFrameCache) {
  struct Case {
    int format;
    std::string frame;
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize original;
  };
  // Formats 1 and 2 get identical entries apart from the name, so the rotated flag is the one
  // expected difference between them.
  const Case cases[] = {
      {0, formatZeroFrame("f0"), CCRect(2, 4, 6, 8), false, CCPoint(1.5f, -2), CCSize(40, 12)},
      {1, rectFrame("f1"), CCRect(1, 2, 3, 4), false, CCPoint(5, 6), CCSize(7, 8)},
      {2, rectFrame("f2"), CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8)},
  };
  for (const Case& c : cases) {
    const std::string name = "f" + std::to_string(c.format);
    SCOPED_TRACE(name);
    write(name + ".plist", plist(c.format, c.frame));
    manager()->addSpriteFrameFromFile((name + ".plist").c_str(), "hero.png");
    CCSpriteFrame* frame = spriteFrame(name.c_str());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(c.rect));
    EXPECT_EQ(frame->isRotated(), c.rotated);
    EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offset));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.original));
    // Asking the texture cache for the same path returns the texture already loaded, so comparing
    // pointers proves that the frame uses the cached image.
    EXPECT_EQ(frame->getTexture(), CCTextureCache::sharedTextureCache()->addImage("hero.png"));
    EXPECT_EQ(frames()->imagePathForDisplay(name.c_str()), "hero.png");
  }
  // Another format records its names and adds no frames; a list without
  // "frames" adds nothing.
  write("f3.plist", plist(3, rectFrame("f3")));
  // The two caches part ways here: the display name is recorded against its image although no
  // sprite frame was made.
  manager()->addSpriteFrameFromFile("f3.plist", "hero.png");
  EXPECT_EQ(spriteFrame("f3"), nullptr);
  EXPECT_EQ(frames()->imagePathForDisplay("f3"), "hero.png");
  EXPECT_EQ(frames()->imagePathForDisplay("never"), "");
}

// The name arm appears in both lists with different images. The sprite frame cache keeps the first
// frame, on hero.png, while the armature frame cache takes the latest path, other.png.
TEST_F(ArmatureDataManagerTest, OneAtlasPerImageAndTheEarlierFrameStays) {
  writePng("other.png");
  write("a.plist", plist(0, formatZeroFrame("head") + formatZeroFrame("arm")));
  write("b.plist", plist(1, rectFrame("arm")));
  manager()->addSpriteFrameFromFile("a.plist", "hero.png");
  manager()->addSpriteFrameFromFile("b.plist", "other.png");
  EXPECT_EQ(frames()->imagePathForDisplay("arm"), "other.png");
  EXPECT_EQ(spriteFrame("arm")->getTexture(), CCTextureCache::sharedTextureCache()->addImage("hero.png"));

  CCTextureAtlas* head = frames()->textureAtlasForDisplay("head");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->getTexture(), CCTextureCache::sharedTextureCache()->addImage("hero.png"));
  // The atlas is made with room for 4 quads.
  EXPECT_EQ(head->getCapacity(), 4u);
  // The atlas follows the recorded path, so arm gets the one for other.png even though its sprite
  // frame still uses hero.png.
  CCTextureAtlas* arm = frames()->textureAtlasForDisplay("arm");
  EXPECT_NE(arm, head);
  // leg comes from a list loaded after the atlas was made. It must share head's atlas because
  // atlases are kept per image, not per list or per name.
  write("c.plist", plist(0, formatZeroFrame("leg")));
  manager()->addSpriteFrameFromFile("c.plist", "hero.png");
  EXPECT_EQ(frames()->textureAtlasForDisplay("leg"), head);
  EXPECT_EQ(frames()->textureAtlasForDisplay("never"), nullptr);
  // Looking up an unknown name must not insert an empty entry as a side effect.
  EXPECT_EQ(frames()->imagePathForDisplay("never"), "") << "the miss recorded nothing";

  manager()->removeAll();
  EXPECT_EQ(frames()->textureAtlasForDisplay("head"), head) << "removeAll keeps the frame cache";
}

TEST_F(ArmatureDataManagerTest, AListWhoseImageIsMissingAddsNothingUntilTheImageExists) {
  write("late.plist", plist(0, formatZeroFrame("late")));
  // Output is captured only around the failing load, so the log holds the message under test.
  testing::internal::CaptureStdout();
  manager()->addSpriteFrameFromFile("late.plist", "late.png");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(spriteFrame("late"), nullptr);
  EXPECT_EQ(frames()->imagePathForDisplay("late"), "");
  EXPECT_NE(log.find("GX: CCArmatureFrameCache: no image \"late.png\""), std::string::npos) << log;
  writePng("late.png");
  // The same list is loaded again with the same arguments. It works only if the failed attempt did
  // not mark the list as done.
  manager()->addSpriteFrameFromFile("late.plist", "late.png");
  ASSERT_NE(spriteFrame("late"), nullptr);
  EXPECT_EQ(spriteFrame("late")->getTexture(), CCTextureCache::sharedTextureCache()->addImage("late.png"));
}

TEST_F(ArmatureDataManagerTest, FileInfoLoadsOnceAndPurgesEmptyTheStores) {
  write("hero.xml", kHeroXml);
  write("hero.plist", plist(2, rectFrame("body.png")));
  manager()->addArmatureFileInfo("hero.png", "hero.plist", "hero.xml");
  ASSERT_NE(manager()->getArmatureData("hero"), nullptr);
  ASSERT_NE(spriteFrame("body.png"), nullptr);

  // Empties the armature store behind the manager's back. If the next call decoded the XML again,
  // hero would reappear, so its absence shows the load was skipped.
  manager()->getArmatureDatas()->removeAllObjects();
  // The five-text form names the same XML as the three-text call above and is held back by the
  // same record of loaded files.
  manager()->addArmatureFileInfo("hero", "", "hero.png", "hero.plist", "hero.xml");
  EXPECT_EQ(manager()->getArmatureData("hero"), nullptr) << "the export decodes once";

  manager()->removeAll();
  EXPECT_EQ(manager()->getAnimationData("hero"), nullptr);
  EXPECT_EQ(manager()->getTextureData("body.png"), nullptr);
  // removeAll also forgets which files were loaded; otherwise this call would be skipped and the
  // stores would stay empty.
  manager()->addArmatureFileInfo("hero.png", "hero.plist", "hero.xml");
  EXPECT_NE(manager()->getArmatureData("hero"), nullptr) << "removeAll lets the export load again";

  // The manager and the armature frame cache both go, and the accessors make new ones on next use.
  // Pointers taken before this call must not be used after it.
  CCArmatureDataManager::purgeArmatureSystem();
  EXPECT_EQ(manager()->getArmatureDatas()->count(), 0u) << "a new, empty manager";
  EXPECT_NE(spriteFrame("body.png"), nullptr) << "frames stay in the engine's cache";
  EXPECT_EQ(frames()->imagePathForDisplay("body.png"), "") << "the frame cache was purged";

  // A record added by hand shows that init on a manager already in use discards its contents.
  manager()->addArmatureData("x", CCArmatureData::create());
  EXPECT_NE(manager()->getArmatureData("x"), nullptr);
  manager()->init();
  EXPECT_EQ(manager()->getArmatureData("x"), nullptr) << "init makes new empty stores";
}

}  // namespace
}  // namespace gx::test
