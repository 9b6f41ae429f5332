/*
 * Loads animation lists written as plists into the shared animation cache and checks which
 * animations come out, with which frames, delays and loops. SetUp writes frames.plist, which
 * defines the sprite frames a, b and c; an animation list only refers to them by name, so they
 * have to reach the sprite frame cache before its animations are resolved. A list does that
 * through its "spritesheets" property, and the tests whose lists lack one load frames.plist
 * themselves. The remaining tests build CCAnimation objects directly and follow the running total
 * of delay units, which times the delay per unit gives the duration.
 */
#include "engine/rendering/CCAnimationCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlistText.h"
#include "SpriteFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/core/CCPoolManager.h"
#include "engine/core/CCString.h"
#include "engine/rendering/CCAnimation.h"
#include "engine/rendering/CCAnimationFrame.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

// A frame entry of a format-two list without the optional "notification", so the frame made from
// it has no user info.
std::string frameEntry(const char* name, double units) {
  return dict({{"spriteframe", str(name)}, {"delayUnits", real(units)}});
}

class CCAnimationCacheTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    // Three frames named a, b and c, loaded by the lists that name the sheet.
    write("frames.plist",
          plist(dict({{"frames", dict({{"a", dict({{"frame", str("{{0,0},{4,4}}")}})},
                                       {"b", dict({{"frame", str("{{4,0},{4,4}}")}})},
                                       {"c", dict({{"frame", str("{{8,0},{4,4}}")}})}})},
                      {"metadata", dict({{"format", integer(1)},
                                         {"textureFileName", str("sheet.png")}})}})));
  }
  CCAnimationCache* cache() { return CCAnimationCache::sharedAnimationCache(); }
  CCSpriteFrame* frame(const char* name) {
    return CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
  }
  static float units(CCAnimation* animation, unsigned int i) {
    return static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(i))->getDelayUnits();
  }
};

// The test never loads frames.plist itself: the names a, b and c resolve only because the list's
// "spritesheets" are loaded before its animations.
TEST_F(CCAnimationCacheTest, FormatTwoListsLoadTheirSheetsAndFrames) {
  write("walk.plist",
        plist(dict({{"properties", dict({{"format", integer(2)},
                                         {"spritesheets", array({str("frames.plist")})}})},
                    {"animations",
                     dict({{"walk", dict({{"delayPerUnit", real(0.1)},
                                          {"restoreOriginalFrame", boolean(true)},
                                          {"frames", array({frameEntry("a", 1),
                                                            dict({{"spriteframe", str("b")},
                                                                  {"delayUnits", real(2)},
                                                                  {"notification",
                                                                   dict({{"step", str("left")}})}}),
                                                            frameEntry("unknown", 5),
                                                            frameEntry("c", 3)})}})},
                           {"still", dict({{"loops", str("0")},
                                           {"frames", array({frameEntry("a", 1)})}})},
                           {"ghost", dict({{"frames", array({frameEntry("nobody", 1)})}})},
                           {"nothing", dict({{"delayPerUnit", real(1)}})}})}})));
  cache()->addAnimationsWithFile("walk.plist");

  CCAnimation* walk = cache()->animationByName("walk");
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->getFrames()->count(), 3u) << "the unknown frame is skipped";
  // 1 + 2 + 3 units. The 5 units of the unknown frame must not count, or the animation would last
  // longer than the frames it shows.
  EXPECT_FLOAT_EQ(walk->getTotalDelayUnits(), 6);
  EXPECT_FLOAT_EQ(walk->getDuration(), 6 * 0.1f);
  EXPECT_EQ(walk->getLoops(), 1u) << "no \"loops\" means one";
  EXPECT_TRUE(walk->getRestoreOriginalFrame());
  auto* second = static_cast<CCAnimationFrame*>(walk->getFrames()->objectAtIndex(1));
  // Frame b starts at x = 4 in the sheet, which shows that the skipped name did not shift the
  // order of the others.
  EXPECT_EQ(second->getSpriteFrame()->getRectInPixels().origin.x, 4);
  ASSERT_NE(second->getUserInfo(), nullptr);
  EXPECT_STREQ(second->getUserInfo()->valueForKey("step")->getCString(), "left");
  EXPECT_EQ(static_cast<CCAnimationFrame*>(walk->getFrames()->objectAtIndex(0))->getUserInfo(),
            nullptr);

  ASSERT_NE(cache()->animationByName("still"), nullptr);
  // Zero loops given as a string is kept as 0 and is not mistaken for a missing key, which would
  // give 1.
  EXPECT_EQ(cache()->animationByName("still")->getLoops(), 0u);
  EXPECT_FALSE(cache()->animationByName("still")->getRestoreOriginalFrame());
  // An animation whose frames are all unknown would last no time units.
  EXPECT_EQ(cache()->animationByName("ghost"), nullptr);
  // An entry with no "frames" array at all is not added either.
  EXPECT_EQ(cache()->animationByName("nothing"), nullptr);
}

// In format one the frames are plain names, each lasting one unit, and "delay" is the length of
// that unit in seconds. Such a list names no sheets, so the frames have to be in the cache
// beforehand.
TEST_F(CCAnimationCacheTest, ListsWithoutPropertiesAreFormatOne) {
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
  write("old.plist",
        plist(dict({{"animations",
                     dict({{"blink", dict({{"delay", real(0.25)},
                                           {"frames", array({str("a"), str("x"), str("c")})}})},
                           {"lost", dict({{"delay", real(1)}, {"frames", array({str("x")})}})},
                           {"bare", dict({{"delay", real(1)}})}})}})));
  cache()->addAnimationsWithFile("old.plist");
  CCAnimation* blink = cache()->animationByName("blink");
  ASSERT_NE(blink, nullptr);
  // The unknown name x is dropped, leaving a and c with one unit each and a total of 2.
  ASSERT_EQ(blink->getFrames()->count(), 2u);
  EXPECT_FLOAT_EQ(blink->getDelayPerUnit(), 0.25f);
  EXPECT_FLOAT_EQ(blink->getTotalDelayUnits(), 2);
  EXPECT_EQ(blink->getLoops(), 1u);
  EXPECT_FALSE(blink->getRestoreOriginalFrame());
  EXPECT_EQ(units(blink, 1), 1);
  // An animation left with no known frame, like one that lists none, is not added to the cache.
  EXPECT_EQ(cache()->animationByName("lost"), nullptr);
  EXPECT_EQ(cache()->animationByName("bare"), nullptr);
}

TEST_F(CCAnimationCacheTest, AnAnimationWithoutItsDelayIsLoggedByName) {
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
  const struct {
    const char* format;
    std::string list;
  } lists[] = {
      {"1", plist(dict({{"animations",
                         dict({{"spin", dict({{"frames", array({str("a"), str("b")})}})},
                               {"blink", dict({{"delay", real(0.25)},
                                               {"frames", array({str("a")})}})}})}}))},
      {"2", plist(dict({{"properties", dict({{"format", integer(2)}})},
                        {"animations",
                         dict({{"spin", dict({{"frames", array({frameEntry("a", 1)})}})},
                               {"blink", dict({{"delayPerUnit", real(0.25)},
                                               {"frames", array({frameEntry("a", 1)})}})}})}}))},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.format);
    write("anims.plist", list.list);
    // Only the load is captured, so the newline count covers its messages alone. Exactly one line
    // means that spin is reported once and that blink, which has its delay, is not reported.
    testing::internal::CaptureStdout();
    cache()->addAnimationsWithFile("anims.plist");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // The searched text stops right after the word delay, without a closing quote, so it matches
    // both "delay" of format one and "delayPerUnit" of format two.
    EXPECT_NE(log.find("GX: CCAnimationCache: animation \"spin\" has no \"delay"), std::string::npos)
        << log;
    // It is still added, its frames taking no time.
    ASSERT_NE(cache()->animationByName("spin"), nullptr);
    EXPECT_EQ(cache()->animationByName("spin")->getDuration(), 0);
    // One frame of one unit at 0.25 s a unit: the entry without a delay does not affect the next
    // one in the list.
    EXPECT_FLOAT_EQ(cache()->animationByName("blink")->getDuration(), 0.25f);
  }
}

// Having "properties" but no "format" selects neither way of reading animations. The walk entry is
// well formed for format one, so it is the missing format that keeps it out, while the sheets are
// loaded all the same.
TEST_F(CCAnimationCacheTest, PropertiesWithoutFormatLoadOnlyTheSheets) {
  write("sheets.plist",
        plist(dict({{"properties", dict({{"spritesheets", array({str("frames.plist")})}})},
                    {"animations", dict({{"walk", dict({{"delay", real(1)},
                                                        {"frames", array({str("a")})}})}})}})));
  cache()->addAnimationsWithFile("sheets.plist");
  EXPECT_NE(frame("a"), nullptr);
  EXPECT_EQ(cache()->animationByName("walk"), nullptr);
}

TEST_F(CCAnimationCacheTest, NamesAreReplacedAndRemoved) {
  CCAnimation* first = CCAnimation::create();
  CCAnimation* second = CCAnimation::create();
  cache()->addAnimation(first, "run");
  cache()->addAnimation(second, "run");
  // Adding under a name already taken replaces the earlier animation instead of keeping the first.
  EXPECT_EQ(cache()->animationByName("run"), second);
  cache()->removeAnimationByName("run");
  // Removing a name that is not in the cache, or a null name, has to be harmless.
  cache()->removeAnimationByName("never");
  cache()->removeAnimationByName(nullptr);
  EXPECT_EQ(cache()->animationByName("run"), nullptr);
}

// Follows the total of delay units through adding, replacing and clearing frames. No sprite frame
// is needed for that, so null ones are used and the test runs without the sprite fixture.
TEST(CCAnimationTest, ReplacedFramesBringTheirOwnTotal) {
  CCAnimation* animation = CCAnimation::create();
  animation->setDelayPerUnit(0.5f);
  // A frame added this way weighs one unit, so the duration is 1 x 0.5 s.
  animation->addSpriteFrame(nullptr);
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.5f);

  CCArray* frames = CCArray::create();
  for (float units : {2.0f, 3.0f}) {
    auto* frame = new CCAnimationFrame();
    frame->initWithSpriteFrame(nullptr, units, nullptr);
    frames->addObject(frame);
    // The array holds its own reference, so the one from new is given up here; otherwise the frame
    // would leak.
    frame->release();
  }
  // The new total is 2 + 3 = 5 units, replacing the 1 unit counted before rather than adding to
  // it, which gives 5 x 0.5 = 2.5 s. The frame added next raises it to 6.
  animation->setFrames(frames);
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 5);
  EXPECT_FLOAT_EQ(animation->getDuration(), 2.5f);
  animation->addSpriteFrame(nullptr);
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 6);
  // Null clears the frames and the total, and the animation must still accept a frame afterwards.
  animation->setFrames(nullptr);
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 0);
  animation->addSpriteFrame(nullptr);
  EXPECT_EQ(animation->getFrames()->count(), 1u);
  // Drains the autoreleased animation and array, since a plain TEST has no fixture whose TearDown
  // could do it.
  CCPoolManager::purgePoolManager();
}

TEST_F(CCAnimationCacheTest, CopiesHoldCopiesOfEveryFrame) {
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
  // The null ends the argument list and is not an element, so the animation gets two frames.
  CCArray* sprites = CCArray::create(frame("a"), frame("b"), nullptr);
  CCAnimation* animation = CCAnimation::createWithSpriteFrames(sprites, 0.2f);
  animation->setLoops(3);
  animation->setRestoreOriginalFrame(true);
  // The copy comes with a reference owned by the caller, which is released at the end of the test.
  auto* copy = static_cast<CCAnimation*>(animation->copy());
  ASSERT_EQ(copy->getFrames()->count(), 2u);
  for (unsigned int i = 0; i < 2; ++i) {
    auto* original = static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
    auto* copied = static_cast<CCAnimationFrame*>(copy->getFrames()->objectAtIndex(i));
    EXPECT_NE(copied, original);
    // The copy is deep by two levels: both the animation frame and the sprite frame inside it are
    // new objects with equal values, so changing one in the copy leaves the original alone.
    EXPECT_NE(copied->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_TRUE(copied->getSpriteFrame()->getRect().equals(original->getSpriteFrame()->getRect()));
    EXPECT_EQ(copied->getDelayUnits(), original->getDelayUnits());
  }
  EXPECT_FLOAT_EQ(copy->getDuration(), animation->getDuration());
  EXPECT_EQ(copy->getLoops(), 3u);
  EXPECT_TRUE(copy->getRestoreOriginalFrame());
  copy->release();
}

TEST_F(CCAnimationCacheTest, FramesFromFilesNeedALoadableImage) {
  // A null frame array is accepted and gives an empty animation that still takes its delay and
  // loop count.
  CCAnimation* animation = CCAnimation::create(nullptr, 0.1f, 2);
  EXPECT_EQ(animation->getFrames()->count(), 0u);
  EXPECT_EQ(animation->getLoops(), 2u);
  testing::internal::CaptureStdout();
  animation->addSpriteFrameWithFileName("missing.png");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("GX: CCAnimation::addSpriteFrameWithFileName: no image \"missing.png\""),
            std::string::npos)
      << log;
  // A failed load must add neither a frame nor its delay unit, or the total would no longer match
  // the frames.
  EXPECT_EQ(animation->getFrames()->count(), 0u);
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 0);

  animation->addSpriteFrameWithFileName("sheet.png");
  ASSERT_EQ(animation->getFrames()->count(), 1u);
  auto* added = static_cast<CCAnimationFrame*>(animation->getFrames()->objectAtIndex(0));
  // A frame made from an image file covers the whole image.
  EXPECT_TRUE(added->getSpriteFrame()->getRect().equals(CCRect(0, 0, kSheetSize, kSheetSize)));
  EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 1);
}

}  // namespace
}  // namespace gx::test
