/*
 * Writes sprite-frame property lists to files, loads them through the shared frame cache and
 * checks which frames, rects and textures come back by name. A typical test builds the list text
 * with frameList, hands the file to addSpriteFramesWithFile and looks the names up again. The
 * cache is one shared object that keeps the first frame under a name and remembers the lists it
 * has loaded, so a loop that reuses "hero" has to empty it between cases. The later tests cover
 * removal, ownership and the conversion from pixels to points.
 */
#include "engine/rendering/CCSpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

#include "PlistText.h"
#include "SpriteFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

/// A sprite-frame list of one format with the given frames.
std::string frameList(int format, const std::string& frames, const std::string& texture = "") {
  // The frames text goes in verbatim, so a caller can pass something malformed on purpose; format
  // is not checked here either, which lets tests write 4 or -1.
  std::string metadata = "<key>format</key>" + integer(format);
  // An empty name leaves the key out altogether, and the cache then looks for a .png named after
  // the list.
  if (!texture.empty()) metadata += "<key>textureFileName</key>" + str(texture);
  return plist("<dict><key>frames</key>" + frames + "<key>metadata</key><dict>" + metadata +
               "</dict></dict>");
}

// One list format with its frame dictionary and the values the loaded frame must report. The
// expectations are in pixels, so they do not depend on the content scale factor.
struct FrameCase {
  const char* name;
  int format;
  std::string frame;  // the frame dictionary of "hero"
  CCRect rectInPixels;
  bool rotated;
  CCPoint offsetInPixels;
  CCSize originalSizeInPixels;
};

class CCSpriteFrameCacheTest : public SpriteFixture {
 protected:
  CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }
};

TEST_F(CCSpriteFrameCacheTest, FramesOfEachFormat) {
  // The numbers 1 to 8 are spread over rect, offset and size so that swapped fields show up. In
  // format 3 the textureRect claims 30 x 40 while spriteSize says 3 x 4; only the origin (1, 2) of
  // the former may be used.
  const FrameCase cases[] = {
      {"format 0, a negative original width counts as its size", 0,
       dict({{"x", real(2)}, {"y", real(4)}, {"width", real(6)}, {"height", real(8)},
             {"offsetX", real(1.5)}, {"offsetY", real(-2)}, {"originalWidth", integer(-120)},
             {"originalHeight", integer(40)}}),
       CCRect(2, 4, 6, 8), false, CCPoint(1.5f, -2), CCSize(120, 40)},
      {"format 1 is never rotated", 1,
       dict({{"frame", str("{{1,2},{3,4}}")}, {"rotated", boolean(true)},
             {"offset", str("{5,6}")}, {"sourceSize", str("{7,8}")}}),
       CCRect(1, 2, 3, 4), false, CCPoint(5, 6), CCSize(7, 8)},
      {"format 2 honours rotated", 2,
       dict({{"frame", str("{{1,2},{3,4}}")}, {"rotated", boolean(true)},
             {"offset", str("{5,6}")}, {"sourceSize", str("{7,8}")}}),
       CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8)},
      {"format 3 takes the size from spriteSize", 3,
       dict({{"spriteSize", str("{3,4}")}, {"spriteOffset", str("{5,6}")},
             {"spriteSourceSize", str("{7,8}")}, {"textureRect", str("{{1,2},{30,40}}")},
             {"textureRotated", boolean(true)}}),
       CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8)},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "list" + std::to_string(c.format) + ".plist";
    write(name, frameList(c.format, dict({{"hero", c.frame}}), "sheet.png"));
    cache()->addSpriteFramesWithFile(name.c_str());
    CCSpriteFrame* frame = cache()->spriteFrameByName("hero");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getRectInPixels().equals(c.rectInPixels));
    EXPECT_EQ(frame->isRotated(), c.rotated);
    EXPECT_TRUE(frame->getOffsetInPixels().equals(c.offsetInPixels));
    EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(c.originalSizeInPixels));
    // Comparing pointers works because addImage returns the texture already cached for that file
    // instead of loading a second one.
    EXPECT_EQ(frame->getTexture(), CCTextureCache::sharedTextureCache()->addImage("sheet.png"));
    // Without this the next format's "hero" would be ignored in favour of the one already cached.
    cache()->removeSpriteFrames();
  }
}

TEST_F(CCSpriteFrameCacheTest, FormatThreeAliasesFindTheFrame) {
  // The frame gives only its size and aliases; the missing offset, source size and texture rect do
  // not get the list rejected.
  write("aliases.plist",
        frameList(3, dict({{"hero", dict({{"spriteSize", str("{3,4}")},
                                          {"aliases", array({str("knight"), str("paladin")})}})}}),
                  "sheet.png"));
  cache()->addSpriteFramesWithFile("aliases.plist");
  CCSpriteFrame* hero = cache()->spriteFrameByName("hero");
  ASSERT_NE(hero, nullptr);
  // An alias leads to the very same frame object, not to a copy of it.
  EXPECT_EQ(cache()->spriteFrameByName("knight"), hero);
  EXPECT_EQ(cache()->spriteFrameByName("paladin"), hero);
  EXPECT_EQ(cache()->spriteFrameByName("squire"), nullptr);

  // Removing through an alias removes the frame and that alias.
  cache()->removeSpriteFrameByName("knight");
  EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
  EXPECT_EQ(cache()->spriteFrameByName("knight"), nullptr);
  // This alias was not the one used for the removal; it finds nothing because the frame it leads
  // to is gone.
  EXPECT_EQ(cache()->spriteFrameByName("paladin"), nullptr);
}

// Rejection is all or nothing: one bad entry keeps the whole list out of the cache.
TEST_F(CCSpriteFrameCacheTest, MalformedListsAddNothingAndSayWhy) {
  const struct {
    const char* name;
    std::string list;
  } cases[] = {
      {"no frames", plist(dict({{"metadata", dict({{"format", integer(2)}})}}))},
      {"frames not a dictionary", plist(dict({{"frames", array({str("a")})}}))},
      {"unknown format", frameList(4, dict({{"hero", dict({{"frame", str("{{0,0},{1,1}}")}})}}))},
      {"negative format", frameList(-1, dict({{"hero", dict({})}}))},
      {"aliases not an array",
       frameList(3, dict({{"ok", dict({})}, {"hero", dict({{"aliases", str("knight")}})}}))},
      {"an alias not a text",
       frameList(3, dict({{"hero", dict({{"aliases", array({dict({})})}})}}))},
  };
  // These lists name no texture, so the cache would use bad.png. It has to exist, or a missing
  // texture could explain the missing frames.
  writeSheet("bad.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("bad.plist", c.list);
    testing::internal::CaptureStdout();
    cache()->addSpriteFramesWithFile("bad.plist");
    const std::string log = testing::internal::GetCapturedStdout();
    // Only the common start of the message is matched, which leaves the wording of each reason
    // free to differ.
    EXPECT_NE(log.find("GX: CCSpriteFrameCache: a sprite-frame list"), std::string::npos) << log;
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    // "ok" is a well-formed neighbour of the bad "hero" in one case, so finding it would mean the
    // list was added in part.
    EXPECT_EQ(cache()->spriteFrameByName("ok"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("knight"), nullptr);
  }
  // A rejected list is not recorded: mended, it loads under the same name.
  write("bad.plist", frameList(2, dict({{"hero", dict({{"frame", str("{{0,0},{1,1}}")}})}})));
  cache()->addSpriteFramesWithFile("bad.plist");
  EXPECT_NE(cache()->spriteFrameByName("hero"), nullptr);
}

TEST_F(CCSpriteFrameCacheTest, TheTextureLiesBesideTheList) {
  // A given texture name is taken relative to the list's directory. Without one, the list's last
  // extension is replaced by .png: "sheet.list.plist" gives "sheet.list.png", and the dot in
  // "ui.v2" does not count as an extension.
  const struct {
    const char* list;
    const char* textureFileName;
    const char* texture;
  } cases[] = {
      {"ui/sheet.plist", "", "ui/sheet.png"},
      {"ui/sheet.plist", "sheet_hd.png", "ui/sheet_hd.png"},
      {"ui.v2/sheet", "", "ui.v2/sheet.png"},
      {"ui.v2/sheet.list.plist", "", "ui.v2/sheet.list.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    write(c.list, frameList(1, dict({{"hero", dict({{"frame", str("{{0,0},{2,2}}")}})}}),
                            c.textureFileName));
    writeSheet(c.texture);
    cache()->addSpriteFramesWithFile(c.list);
    CCSpriteFrame* frame = cache()->spriteFrameByName("hero");
    ASSERT_NE(frame, nullptr);
    // textureForKey looks a texture up without loading it, so this also checks the path under
    // which the list's texture was stored.
    EXPECT_EQ(frame->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey(c.texture));
    // This also forgets the loaded list names; the second case reuses "ui/sheet.plist" and would
    // otherwise not be read.
    cache()->removeSpriteFrames();
    CCTextureCache::sharedTextureCache()->removeAllTextures();
  }
}

TEST_F(CCSpriteFrameCacheTest, AListWithoutItsTextureAddsNothingAndIsTriedAgain) {
  write("lone.plist", frameList(1, dict({{"hero", dict({{"frame", str("{{0,0},{2,2}}")}})}})));
  testing::internal::CaptureStdout();
  cache()->addSpriteFramesWithFile("lone.plist");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
  // The second load can succeed only if the failed one was not recorded as done.
  writeSheet("lone.png");
  cache()->addSpriteFramesWithFile("lone.plist");
  EXPECT_NE(cache()->spriteFrameByName("hero"), nullptr);
}

TEST_F(CCSpriteFrameCacheTest, TheFirstListToNameAFrameKeepsIt) {
  write("a.plist", frameList(1, dict({{"hero", dict({{"frame", str("{{1,1},{2,2}}")}})}}), "sheet.png"));
  write("b.plist", frameList(1, dict({{"hero", dict({{"frame", str("{{5,5},{2,2}}")}})},
                                      {"foe", dict({{"frame", str("{{6,6},{2,2}}")}})}}),
                             "sheet.png"));
  cache()->addSpriteFramesWithFile("a.plist");
  cache()->addSpriteFramesWithFile("b.plist");
  EXPECT_EQ(cache()->spriteFrameByName("hero")->getRectInPixels().origin.x, 1);
  // The clash over "hero" skips that one entry; the rest of b.plist is still added.
  EXPECT_NE(cache()->spriteFrameByName("foe"), nullptr);

  // A list loads once per name until it is removed.
  cache()->removeSpriteFramesFromFile("b.plist");
  // Removal goes by the names in the file, not by which list supplied the frame, so the "hero"
  // that came from a.plist goes as well.
  EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr) << "b names hero too";
  EXPECT_EQ(cache()->spriteFrameByName("foe"), nullptr);
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr) << "a is still recorded as loaded";
  cache()->addSpriteFramesWithFile("b.plist");
  // Removing b.plist also cleared its record, so it loads again, and with "hero" now free its own
  // rect at x = 5 is taken.
  EXPECT_EQ(cache()->spriteFrameByName("hero")->getRectInPixels().origin.x, 5);
}

TEST_F(CCSpriteFrameCacheTest, RemovalByTextureNeverLoadsOne) {
  CCTextureCache* textures = CCTextureCache::sharedTextureCache();
  CCTexture2D* sheet = textures->addImage("sheet.png");
  writeSheet("other.png");
  writeSheet("unloaded.png");
  // The four frames differ in how they know their texture: by pointer to the sheet, by the sheet's
  // file name, by the name of a file not loaded yet, and by pointer to another texture. The first
  // two must match.
  cache()->addSpriteFrame(CCSpriteFrame::createWithTexture(sheet, CCRect(0, 0, 2, 2)), "held");
  cache()->addSpriteFrame(CCSpriteFrame::create("sheet.png", CCRect(0, 0, 2, 2)), "named");
  cache()->addSpriteFrame(CCSpriteFrame::create("unloaded.png", CCRect(0, 0, 2, 2)), "elsewhere");
  cache()->addSpriteFrame(
      CCSpriteFrame::createWithTexture(textures->addImage("other.png"), CCRect(0, 0, 2, 2)),
      "other");

  cache()->removeSpriteFramesFromTexture(sheet);
  EXPECT_EQ(cache()->spriteFrameByName("held"), nullptr);
  EXPECT_EQ(cache()->spriteFrameByName("named"), nullptr);
  EXPECT_NE(cache()->spriteFrameByName("elsewhere"), nullptr);
  EXPECT_NE(cache()->spriteFrameByName("other"), nullptr);
  EXPECT_EQ(textures->textureForKey("unloaded.png"), nullptr) << "removal loaded a texture";
}

TEST_F(CCSpriteFrameCacheTest, UnusedFramesGoAndHeldOnesStay) {
  write("pair.plist", frameList(1, dict({{"kept", dict({{"frame", str("{{0,0},{2,2}}")}})},
                                         {"dropped", dict({{"frame", str("{{2,2},{2,2}}")}})}}),
                                "sheet.png"));
  cache()->addSpriteFramesWithFile("pair.plist");
  CCSpriteFrame* kept = cache()->spriteFrameByName("kept");
  // The extra reference marks the frame as in use; "dropped" is left with the cache as its only
  // owner.
  kept->retain();
  cache()->removeUnusedSpriteFrames();
  // The same object must survive, not an equal one loaded anew.
  EXPECT_EQ(cache()->spriteFrameByName("kept"), kept);
  EXPECT_EQ(cache()->spriteFrameByName("dropped"), nullptr);
  // The loaded lists were forgotten: loading again brings the frame back.
  cache()->addSpriteFramesWithFile("pair.plist");
  EXPECT_NE(cache()->spriteFrameByName("dropped"), nullptr);
  // Balances the retain above; the cache still holds its own reference.
  kept->release();
}

TEST_F(CCSpriteFrameCacheTest, PointsArePixelsOverTheContentScale) {
  CCDirector::sharedDirector()->setContentScaleFactor(2);
  write("hd.plist", frameList(2, dict({{"hero", dict({{"frame", str("{{10,20},{30,40}}")},
                                                      {"offset", str("{4,-6}")},
                                                      {"sourceSize", str("{50,60}")}})}}),
                              "sheet.png"));
  cache()->addSpriteFramesWithFile("hd.plist");
  CCSpriteFrame* frame = cache()->spriteFrameByName("hero");
  ASSERT_NE(frame, nullptr);
  // At scale 2 each pixel value is halved: origin (10, 20) becomes (5, 10) and size 30 x 40
  // becomes 15 x 20. The offset and original size below follow the same rule, sign included.
  EXPECT_TRUE(frame->getRect().equals(CCRect(5, 10, 15, 20)));
  EXPECT_TRUE(frame->getOffset().equals(CCPoint(2, -3)));
  EXPECT_TRUE(frame->getOriginalSize().equals(CCSize(25, 30)));
}

TEST_F(CCSpriteFrameCacheTest, ACopySharesTheTextureAndOutlivesThePool) {
  CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
  // The source frame is autoreleased, while copy() hands its result to the caller with a reference
  // that the caller must release.
  auto* copy = static_cast<CCSpriteFrame*>(
      CCSpriteFrame::createWithTexture(sheet, CCRect(1, 2, 3, 4), true, CCPoint(5, 6),
                                       CCSize(7, 8))
          ->copy());
  // Draining the pool destroys the source frame, so the checks below read a copy that has to stand
  // on its own.
  CCPoolManager::sharedPoolManager()->pop();
  // A count of one shows that the copy was not put in the pool and that the test is its sole
  // owner.
  EXPECT_EQ(copy->retainCount(), 1u);
  EXPECT_EQ(copy->getTexture(), sheet);
  EXPECT_TRUE(copy->getRectInPixels().equals(CCRect(1, 2, 3, 4)));
  EXPECT_TRUE(copy->isRotated());
  EXPECT_TRUE(copy->getOffsetInPixels().equals(CCPoint(5, 6)));
  EXPECT_TRUE(copy->getOriginalSizeInPixels().equals(CCSize(7, 8)));
  copy->release();
}

}  // namespace
}  // namespace gx::test
