// The XML and JSON export readers: one skeleton in both forms, checked field
// by field and against each other; the format's edge cases; malformed exports.
#include "engine/extensions/armature/CCArmatureDataReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "ArmatureFixture.h"
#include "engine/core/CCArray.h"
#include "engine/core/CCDictionary.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCDatas.h"

namespace gx::test {
namespace {

using namespace gx::extension;

// Asks for the shared instance on each call instead of keeping a pointer, because the fixture's
// TearDown purges the manager after each test.
CCArmatureDataManager* manager() { return CCArmatureDataManager::sharedArmatureDataManager(); }

// The cast is unchecked, so the caller must name a type the list really holds and stay below
// count(). Where a list mixes record types, as display lists do, callers cast to the common base
// here and let dynamic_cast find the concrete one.
template <class T>
T* at(CCArray* array, unsigned int index) {
  return static_cast<T*>(array->objectAtIndex(index));
}

// Skews and scales of the arm went through a matrix and back in single
// precision: a few units of the last place of values below 2.
constexpr float kPoseTolerance = 1e-6f;

// A transform in the units of the loaded records, not of the XML text: skews are in radians, and y
// and skewY have the opposite sign. An XML gx_y of 20 is expected here as -20.
struct Pose {
  float x, y, skewX, skewY, scaleX, scaleY;
  int zOrder;
};

void expectPose(const CCBaseData* record, const Pose& pose) {
  EXPECT_FLOAT_EQ(record->x, pose.x);
  EXPECT_FLOAT_EQ(record->y, pose.y);
  // Skews and scales get an absolute tolerance because many expected skews are 0, and the relative
  // comparison used for positions leaves a rounded value near 0 practically no room.
  EXPECT_NEAR(record->skewX, pose.skewX, kPoseTolerance);
  EXPECT_NEAR(record->skewY, pose.skewY, kPoseTolerance);
  EXPECT_NEAR(record->scaleX, pose.scaleX, kPoseTolerance);
  EXPECT_NEAR(record->scaleY, pose.scaleY, kPoseTolerance);
  EXPECT_EQ(record->zOrder, pose.zOrder);
}

// The channels are compared even when hasColor is false: a record without colour must still hold
// the default 255 in all four. The arguments run a, r, g, b, so alpha comes first.
void expectColor(const CCBaseData* record, bool hasColor, int a, int r, int g, int b) {
  EXPECT_EQ(record->hasColor, hasColor);
  EXPECT_EQ(record->a, a);
  EXPECT_EQ(record->r, r);
  EXPECT_EQ(record->g, g);
  EXPECT_EQ(record->b, b);
}

// Filled by brace lists that rely on the member order. A member inserted in the middle would shift
// the meaning of the values in those lists, so a new one belongs at the end.
struct FrameExpectation {
  Pose pose;
  int duration, tweenEasing, displayIndex;
  const char* event;
  bool hasColor;
  int a, r, g, b;
};

void expectFrames(CCMovementBoneData* timeline, std::initializer_list<FrameExpectation> frames) {
  // Stops here when the counts differ, since the loop fetches a frame for each expected entry and
  // would otherwise ask for one past the end.
  ASSERT_EQ(timeline->frameList->count(), frames.size());
  int index = 0;
  float total = 0;
  for (const FrameExpectation& expected : frames) {
    SCOPED_TRACE("frame " + std::to_string(index));
    // The index is raised only after the trace above has copied it, so a failure message names the
    // frame it is about.
    CCFrameData* frame = timeline->getFrameData(index++);
    expectPose(frame, expected.pose);
    EXPECT_EQ(frame->duration, expected.duration);
    EXPECT_EQ(frame->tweenEasing, expected.tweenEasing);
    EXPECT_EQ(frame->displayIndex, expected.displayIndex);
    EXPECT_EQ(frame->event, expected.event);
    expectColor(frame, expected.hasColor, expected.a, expected.r, expected.g, expected.b);
    total += static_cast<float>(expected.duration);
  }
  // A timeline's duration is the sum of its frames' lengths, not a number of its own in the
  // export: 4 + 4 = 8 for the body of "walk", 2 + 2 + 4 = 8 for its arm.
  EXPECT_FLOAT_EQ(timeline->duration, total);
}

// The XML gives kX and kY of the arm's first frame both as 30 degrees. Reading turns them into
// radians and flips the sign of kY, so the expected skews are plus and minus this value, about
// 0.5236.
constexpr float kThirtyDegrees = 30 * 0.017453292f;

/// Every field the two forms both carry.
void expectHeroSkeleton() {
  CCArmatureData* armature = manager()->getArmatureData("hero");
  // A failed ASSERT_ returns from this helper alone; the calling test then goes on with its own
  // checks.
  ASSERT_NE(armature, nullptr);
  EXPECT_EQ(armature->name, "hero");
  ASSERT_EQ(armature->boneDataList->count(), 3u);
  const char* names[] = {"body", "arm", "hand"};
  const char* parents[] = {"", "body", "arm"};
  // Bones stay in file order, and both forms number z as 0, 1, 2 in that same order, which is why
  // the index doubles as the expected zOrder.
  for (unsigned int i = 0; i < 3; ++i) {
    CCBoneData* bone = at<CCBoneData>(armature->boneDataList, i);
    EXPECT_EQ(bone->name, names[i]);
    EXPECT_EQ(bone->parentName, parents[i]);
    EXPECT_EQ(bone->zOrder, static_cast<int>(i));
    // Compares pointers: lookup by name must give the very record that stands in the list, not an
    // equal copy.
    EXPECT_EQ(armature->getBoneData(names[i]), bone);
  }
  CCBoneData* arm = armature->getBoneData("arm");
  ASSERT_EQ(arm->displayDataList->count(), 2u);
  // The concrete class is part of what is checked. XML marks the nested armature with
  // isArmature="1" and JSON with displayType 1; both must end as a CCArmatureDisplayData, while
  // the arm's first display stays a sprite.
  auto* armSprite = dynamic_cast<CCSpriteDisplayData*>(at<CCDisplayData>(arm->displayDataList, 0));
  auto* weapon = dynamic_cast<CCArmatureDisplayData*>(at<CCDisplayData>(arm->displayDataList, 1));
  ASSERT_NE(armSprite, nullptr);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(armSprite->displayName, "arm.png");
  EXPECT_EQ(armSprite->displayType, 0);
  EXPECT_EQ(weapon->displayName, "weapon");
  EXPECT_EQ(weapon->displayType, 1);
  auto* hand = dynamic_cast<CCSpriteDisplayData*>(at<CCDisplayData>(armature->getBoneData("hand")->displayDataList, 0));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->displayName, "hand.png");

  CCAnimationData* animation = manager()->getAnimationData("hero");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->name, "hero");
  EXPECT_EQ(animation->getMovementCount(), 2);
  // The names keep the order of the file. Sorted order would put "idle" first.
  EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"walk", "idle"}));

  CCMovementData* walk = animation->getMovement("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->name, "walk");
  // The three lengths come from dr, to and drTW. They are all different (8, 3, 10), so a reader
  // that swapped two of them would fail here.
  EXPECT_EQ(walk->duration, 8);
  EXPECT_EQ(walk->durationTo, 3);
  EXPECT_EQ(walk->durationTween, 10);
  EXPECT_TRUE(walk->loop);
  // 10000 is how the records hold an easing that XML writes as "NaN"; the JSON form carries the
  // 10000 itself.
  EXPECT_EQ(walk->tweenEasing, 10000);
  EXPECT_EQ(walk->movementBoneDataByName->count(), 2u);
  CCMovementBoneData* body = walk->getMovementBoneData("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name, "body");
  EXPECT_FLOAT_EQ(body->scale, 1.5f);
  // XML has dl="0.25" and a positive delay is reduced by 1, giving -0.75. JSON already carries
  // -0.75, which must not be reduced again.
  EXPECT_FLOAT_EQ(body->delay, -0.75f);
  expectFrames(body, {{{10, -20, 0, 0, 1, 1, 0}, 4, 0, 0, "step", false, 255, 255, 255, 255},
                      {{30, -20, 0, 0, 1, 1, 0}, 4, 10000, 0, "", true, 137, 254, 254, 100}});
  // In both forms the arm's timeline stands before the body's, although the arm is the child. Its
  // XML frames can only come out relative to the body if the parent's timeline is found regardless
  // of file order: (15, -30) less (10, -20) is (5, -10).
  CCMovementBoneData* armTimeline = walk->getMovementBoneData("arm");
  ASSERT_NE(armTimeline, nullptr);
  EXPECT_FLOAT_EQ(armTimeline->scale, 1);
  EXPECT_FLOAT_EQ(armTimeline->delay, 0);
  // Frames at times 0 and 2 lie over the body's first frame (10, -20), the
  // one at time 4 over its second (30, -20).
  expectFrames(armTimeline,
               {{{5, -10, kThirtyDegrees, -kThirtyDegrees, 1.5f, 1, 1}, 2, 0, 1, "swing", false, 255, 255, 255, 255},
                {{10, -10, 0, 0, 1, 1, 1}, 2, 0, 0, "", false, 255, 255, 255, 255},
                {{10, -5, 0, 0, 1, 1, 1}, 4, 10000, 1, "", false, 255, 255, 255, 255}});

  CCMovementData* idle = animation->getMovement("idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->duration, 2);
  EXPECT_EQ(idle->durationTo, 0);
  EXPECT_EQ(idle->durationTween, 2);
  EXPECT_FALSE(idle->loop);
  EXPECT_EQ(idle->tweenEasing, 2);
  // The arm has no timeline in "idle": the hand's frames stay as read.
  expectFrames(idle->getMovementBoneData("hand"),
               {{{1, -2, 0, 0, 1, 1, 2}, 2, 0, 0, "", false, 255, 255, 255, 255}});

  CCTextureData* texture = manager()->getTextureData("body.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->name, "body.png");
  EXPECT_FLOAT_EQ(texture->pivotX, 0.25f);
  // XML gives the pivot in pixels and y from the opposite edge: 25 / 100 = 0.25 and 1 - 10 / 50 =
  // 0.8. JSON carries these fractions ready made.
  EXPECT_FLOAT_EQ(texture->pivotY, 0.8f);
  ASSERT_EQ(texture->contourDataList->count(), 1u);
  CCArray* vertices = at<CCContourData>(texture->contourDataList, 0)->vertexList;
  ASSERT_EQ(vertices->count(), 3u);
  const float expected[][2] = {{1, -2}, {3, -4}, {5, -6}};
  // JSON lists the points in reverse; reading reverses them back.
  for (unsigned int i = 0; i < 3; ++i) {
    // The XML points have y 2, 4 and 6, so this also checks that contour points get their y
    // negated like frames do; in JSON the values are negative already.
    EXPECT_FLOAT_EQ(at<CCContourVertex2>(vertices, i)->x, expected[i][0]);
    EXPECT_FLOAT_EQ(at<CCContourVertex2>(vertices, i)->y, expected[i][1]);
  }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ArmatureExportReaderTest : public ArmatureFixture {};

TEST_F(ArmatureExportReaderTest, XmlSkeletonReadsEveryField) {
  write("hero.xml", kHeroXml);
  EXPECT_EQ(load("hero.xml"), "");
  expectHeroSkeleton();

  // What only XML carries: bones keep the default transform, frames their
  // sound and movement names; sub-textures keep width and height 0.
  CCBoneData* body = manager()->getArmatureData("hero")->getBoneData("body");
  expectPose(body, {0, 0, 0, 0, 1, 1, 0});
  expectColor(body, false, 255, 255, 255, 255);
  CCMovementData* walk = manager()->getAnimationData("hero")->getMovement("walk");
  CCFrameData* step = walk->getMovementBoneData("body")->getFrameData(0);
  EXPECT_EQ(step->sound, "stepSound");
  EXPECT_EQ(step->soundEffect, "stepEffect");
  EXPECT_EQ(manager()->getAnimationData("hero")->getMovement("idle")->getMovementBoneData("hand")->getFrameData(0)->movement,
            "wave");
  CCTextureData* texture = manager()->getTextureData("body.png");
  // The XML does state 100 by 50, but the reader uses the size only to turn the pivot into a
  // fraction and leaves the record's own fields alone.
  EXPECT_EQ(texture->width, 0);
  EXPECT_EQ(texture->height, 0);
}

TEST_F(ArmatureExportReaderTest, JsonSkeletonReadsEveryField) {
  write("hero.ExportJson", kHeroJson);
  EXPECT_EQ(load("hero.ExportJson"), "");
  expectHeroSkeleton();

  // What only JSON carries: a bone transform and colour, texture sizes; its
  // frames have no sound or movement names.
  CCBoneData* body = manager()->getArmatureData("hero")->getBoneData("body");
  // The values from x to scaleY all differ from the defaults, so a field left unread shows up.
  // Unlike in XML, y and skewY keep the sign they have in the text.
  expectPose(body, {5, -6, 0.25f, -0.5f, 1.25f, 0.75f, 0});
  expectColor(body, true, 128, 1, 2, 3);
  CCFrameData* step = manager()->getAnimationData("hero")->getMovement("walk")->getMovementBoneData("body")->getFrameData(0);
  EXPECT_EQ(step->sound, "");
  CCTextureData* texture = manager()->getTextureData("body.png");
  EXPECT_EQ(texture->width, 100);
  EXPECT_EQ(texture->height, 50);
}

TEST_F(ArmatureExportReaderTest, EachFileNameLoadsOnce) {
  write("hero.xml", kHeroXml);
  // Holds the same text as hero.xml, so the test also works on a file system that ignores case and
  // treats both names as one file.
  write("Hero.xml", kHeroXml);
  load("hero.xml");
  ASSERT_NE(manager()->getArmatureData("hero"), nullptr);
  // Empties only the store and leaves the record of loaded names, so whether "hero" comes back
  // tells if the next load decoded the file.
  manager()->getArmatureDatas()->removeAllObjects();
  load("hero.xml");
  EXPECT_EQ(manager()->getArmatureData("hero"), nullptr) << "a second load of one name decodes nothing";
  load("Hero.xml");
  EXPECT_NE(manager()->getArmatureData("hero"), nullptr) << "another name decodes again";

  // Names without a decoder decode nothing but count as loaded: once the
  // armature store is emptied they stay loaded without adding anything.
  for (const char* name : {"hero.XML", "hero.json.bak", "hero", "res.two/hero"}) {
    SCOPED_TRACE(name);
    // The text is a valid XML skeleton each time, so only the name can keep it from being decoded:
    // an upper-case extension, another extension after .json, none at all, or a dot that belongs
    // to the folder.
    write(name, kHeroXml);
    manager()->getArmatureDatas()->removeAllObjects();
    EXPECT_EQ(load(name), "");
    EXPECT_EQ(manager()->getArmatureData("hero"), nullptr);
  }
  manager()->removeAll();
  load("hero.xml");
  EXPECT_NE(manager()->getArmatureData("hero"), nullptr) << "removeAll lets every file load again";
}

// One export text with what it must load as. The extension in `file` picks the XML or JSON reader,
// and `check` runs after loading, against the shared manager.
struct EdgeCase {
  const char* name;
  const char* file;
  std::string text;
  std::function<void()> check;
  // Compared as a whole with the captured output, so a case that leaves this empty also requires
  // that loading prints nothing.
  std::string log = "";  ///< what loading logs
};

// Wraps <mov> elements in a skeleton whose armature "a" has a bone "p" and its child "c". Frames
// given to "c" are therefore read relative to those of "p". `version` is pasted behind the tag
// name, so it must be empty or begin with a space.
std::string xmlMovement(const std::string& version, const std::string& movement) {
  return "<skeleton" + version + "><armatures><armature name=\"a\"><b name=\"p\"/><b name=\"c\" parent=\"p\"/>"
         "</armature></armatures><animations><animation name=\"a\">" + movement + "</animation></animations></skeleton>";
}

// Follows the lookups without checking for null, so the names must be ones the loaded text defines
// under the animation "a".
CCMovementBoneData* timeline(const char* movement, const char* bone) {
  return manager()->getAnimationData("a")->getMovement(movement)->getMovementBoneData(bone);
}

CCFrameData* frame(const char* movement, const char* bone, int index) {
  return timeline(movement, bone)->getFrameData(index);
}

TEST_F(ArmatureExportReaderTest, EdgeCasesOfTheExportForms) {
  // The position of the first two entries matters: cases[1] is loaded ahead of the loop as the 1.5
  // document, and the entry without a version has to be the first one the loop reads after it.
  const EdgeCase cases[] = {
      {"a document without version reads its own 2.0 names, whatever was loaded before", "noversion.xml",
       xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f x=\"7\" gx_x=\"9\" y=\"1\" gx_y=\"3\"/></b></mov>") +
           "",
       [] { EXPECT_FLOAT_EQ(frame("m", "p", 0)->x, 9); EXPECT_FLOAT_EQ(frame("m", "p", 0)->y, -3); }},
      {"version 1.5 reads x, y, pX and pY", "old.xml",
       "<skeleton version=\"1.5\"><armatures><armature name=\"a\"><b name=\"p\"/></armature></armatures>"
       "<animations><animation name=\"a\"><mov name=\"m\"><b name=\"p\"><f x=\"7\" gx_x=\"9\"/></b></mov></animation>"
       "</animations><TextureAtlas><SubTexture name=\"t\" width=\"100\" height=\"50\" pX=\"25\" pY=\"10\" "
       "gx_pX=\"50\" gx_pY=\"40\"/></TextureAtlas></skeleton>",
       [] {
         // The frame has both names with different values, so the result tells which was read: 7
         // comes from x, 9 would come from gx_x.
         EXPECT_FLOAT_EQ(frame("m", "p", 0)->x, 7);
         EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotX, 0.25f);
         // From pY: 1 - 10 / 50 = 0.8. Reading gx_pY instead would give 1 - 40 / 50 = 0.2.
         EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotY, 0.8f);
       }},
      {"kY 90 and y 10", "skew.xml", xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f kY=\"90\" gx_y=\"10\"/></b></mov>"),
       [] { EXPECT_FLOAT_EQ(frame("m", "p", 0)->skewY, -1.5707964f); EXPECT_FLOAT_EQ(frame("m", "p", 0)->y, -10); }},
      {"NaN easing, lp 0, a mov without lp loops, dl reduced only when positive", "flags.xml",
       xmlMovement("", "<mov name=\"m\" lp=\"0\"><b name=\"p\" dl=\"0.25\"><f twE=\"NaN\"/></b></mov>"
                       "<mov name=\"n\"><b name=\"p\" dl=\"-0.5\"><f twE=\"3\"/></b></mov>"),
       [] {
         // "NaN" is a regular value for twE, not a refused number: it becomes 10000, and the empty
         // expected log shows that nothing is reported.
         EXPECT_EQ(frame("m", "p", 0)->tweenEasing, 10000);
         EXPECT_FALSE(manager()->getAnimationData("a")->getMovement("m")->loop);
         EXPECT_TRUE(manager()->getAnimationData("a")->getMovement("n")->loop);
         // 0.25 - 1 = -0.75, while the -0.5 of the second movement is not positive and stays as
         // written.
         EXPECT_FLOAT_EQ(timeline("m", "p")->delay, -0.75f);
         EXPECT_FLOAT_EQ(timeline("n", "p")->delay, -0.5f);
         EXPECT_EQ(frame("n", "p", 0)->tweenEasing, 3);
       }},
      {"colour: 100 % gives 254, 50 % plus 10 gives 137, absent b 100 and bM 0", "colour.xml",
       xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f><colorTransform a=\"0\" aM=\"100\" r=\"10\" rM=\"50\"/></f>"
                       "</b></mov>"),
       [] { expectColor(frame("m", "p", 0), true, 254, 137, 254, 100); }},
      {"parent frames 4, 4 pair with own frames 2, 2, 4 as 1, 1, 2", "pairs.xml",
       xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f gx_x=\"100\" dr=\"4\"/><f gx_x=\"200\" dr=\"4\"/></b>"
                       "<b name=\"c\"><f gx_x=\"0\" dr=\"2\"/><f gx_x=\"0\" dr=\"2\"/><f gx_x=\"0\" dr=\"4\"/></b>"
                       "</mov>"),
       [] {
         // The child's frames start at times 0, 2 and 4, the parent's at 0 and 4. The first two
         // thus lie over the parent's x of 100 and the third over 200, and with an own x of 0 each
         // gives the negated parent value.
         EXPECT_FLOAT_EQ(frame("m", "c", 0)->x, -100);
         EXPECT_FLOAT_EQ(frame("m", "c", 1)->x, -100);
         EXPECT_FLOAT_EQ(frame("m", "c", 2)->x, -200);
       }},
      {"a second b of one name in a mov is ignored", "twice.xml",
       xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f dr=\"3\"/></b><b name=\"p\"><f dr=\"5\"/></b></mov>"),
       [] { EXPECT_EQ(frame("m", "p", 0)->duration, 3); }},
      {"durations below 0 or past the longest movement are taken as absent", "durations.xml",
       xmlMovement("", "<mov name=\"m\"><b name=\"p\"><f dr=\"3\"/><f dr=\"-2\"/><f dr=\"32767\"/><f dr=\"32768\"/>"
                       "<f dr=\"2000000000\"/><f dr=\"2000000000\"/></b>"
                       "<b name=\"c\"><f dr=\"2147483647\"><colorTransform aM=\"2000000000\"/></f><f/></b></mov>"),
       [] {
         EXPECT_EQ(frame("m", "p", 0)->duration, 3);
         // A frame whose length is taken as absent lasts 1, as a frame without dr does.
         EXPECT_EQ(frame("m", "p", 1)->duration, 1);
         EXPECT_EQ(frame("m", "p", 3)->duration, 32768);
         EXPECT_EQ(frame("m", "p", 4)->duration, 1);
         // The whole timeline may reach 16777216, and each frame may use what the earlier ones
         // left. After 3 + 1 + 32767 + 32768 = 65539 that is 16711677, the limit in the second log
         // line below; the refused frame then counts as 1, so the next limit is 16711676.
         EXPECT_EQ(timeline("m", "p")->duration, 3 + 1 + 32767 + 32768 + 1 + 1);
         EXPECT_EQ(frame("m", "c", 0)->duration, 1);
         // 100 % stands for 254, so 2000000000 % would be about 5.08 billion, more than an int can
         // hold.
         EXPECT_EQ(frame("m", "c", 0)->a, INT_MAX) << "a channel past the range of int saturates";
         EXPECT_EQ(frame("m", "c", 1)->duration, 1);
       },
       "GX: CCArmatureDataReader: \"dr\" of <f> in <b \"p\"> is -2, outside 0 to 16777213; taken as absent\n"
       "GX: CCArmatureDataReader: \"dr\" of <f> in <b \"p\"> is 2000000000, outside 0 to 16711677; taken as absent\n"
       "GX: CCArmatureDataReader: \"dr\" of <f> in <b \"p\"> is 2000000000, outside 0 to 16711676; taken as absent\n"
       "GX: CCArmatureDataReader: \"dr\" of <f> in <b \"c\"> is 2147483647, outside 0 to 16777216; taken as absent\n"},
      {"a sub-texture of width or height 0 or absent keeps the pivot 0.5", "pivot.xml",
       "<s><TextureAtlas><SubTexture name=\"t\" width=\"0\" gx_pX=\"3\" gx_pY=\"4\"/></TextureAtlas></s>",
       [] {
         // The fraction would need a division by the width, which is 0 here, so the default stays
         // although gx_pX is given. The height is absent altogether, with the same effect on y.
         EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotX, 0.5f);
         EXPECT_FLOAT_EQ(manager()->getTextureData("t")->pivotY, 0.5f);
       }},
      {"JSON: a string is no number, true is 1, a real integer truncates", "numbers.json",
       R"({"armature_data":[{"name":"a","bone_data":[{"name":"p","x":"12","y":true,"z":2.9,"kX":false}]}]})",
       [] {
         CCBoneData* bone = manager()->getArmatureData("a")->getBoneData("p");
         // The text "12" is not converted; the field keeps its default 0.
         EXPECT_EQ(bone->x, 0);
         EXPECT_EQ(bone->y, 1);
         EXPECT_EQ(bone->zOrder, 2);
         EXPECT_EQ(bone->skewX, 0);
       }},
      {"JSON: lp 0 loops, lp false does not", "loop.json",
       R"({"animation_data":[{"name":"a","mov_data":[{"name":"m","lp":0},{"name":"n","lp":false}]}]})",
       [] {
         // Only a JSON boolean counts for lp, so the number 0 is passed over and the default,
         // looping, stays. This differs from XML, where lp="0" turns looping off.
         EXPECT_TRUE(manager()->getAnimationData("a")->getMovement("m")->loop);
         EXPECT_FALSE(manager()->getAnimationData("a")->getMovement("n")->loop);
       }},
      {"JSON: display type 7 is an unnamed sprite record of type 7; shaders keep both names", "displays.json",
       R"({"armature_data":[{"name":"a","bone_data":[{"name":"p","display_data":[
           {"displayType":7,"name":"x"},{"displayType":3,"vert":"v.vsh","frag":"f.fsh"},
           {"displayType":2,"plist":"fire.plist"}]}]}]})",
       [] {
         CCArray* displays = manager()->getArmatureData("a")->getBoneData("p")->displayDataList;
         auto* sprite = dynamic_cast<CCSpriteDisplayData*>(at<CCDisplayData>(displays, 0));
         // Inside a lambda, ASSERT_ leaves only the lambda, and it needs one that returns void.
         // Here it keeps the lines below from following a null pointer.
         ASSERT_NE(sprite, nullptr);
         EXPECT_EQ(sprite->displayType, 7);
         EXPECT_EQ(sprite->displayName, "");
         auto* shader = dynamic_cast<CCShaderDisplayData*>(at<CCDisplayData>(displays, 1));
         ASSERT_NE(shader, nullptr);
         EXPECT_EQ(shader->vert, "v.vsh");
         EXPECT_EQ(shader->frag, "f.fsh");
         auto* particle = dynamic_cast<CCParticleDisplayData*>(at<CCDisplayData>(displays, 2));
         ASSERT_NE(particle, nullptr);
         EXPECT_EQ(particle->plist, "fire.plist");
       }},
      {"JSON: a frame without dI shows display 0 and without dr lasts 1; an empty colour is none", "frames.json",
       R"({"animation_data":[{"name":"a","mov_data":[{"name":"m","mov_bone_data":[{"name":"p","frame_data":[
           {"color":[]}]}]}]}]})",
       [] {
         CCFrameData* f = frame("m", "p", 0);
         EXPECT_EQ(f->displayIndex, 0);
         EXPECT_EQ(f->duration, 1);
         // Without a colour the channels stay at 255, not at the 254 that a full XML colour
         // transform gives.
         expectColor(f, false, 255, 255, 255, 255);
       }},
      {"JSON: a later bone timeline of one name replaces the earlier", "replace.json",
       R"({"animation_data":[{"name":"a","mov_data":[{"name":"m","mov_bone_data":[
           {"name":"p","frame_data":[{"dr":3}]},{"name":"p","frame_data":[{"dr":5}]}]}]}]})",
       [] { EXPECT_EQ(frame("m", "p", 0)->duration, 5); }},
      {"JSON: a text without any list adds nothing", "empty.json", R"({"other": 1})",
       [] {
         EXPECT_EQ(manager()->getArmatureDatas()->count(), 0u);
         EXPECT_EQ(manager()->getAnimationDatas()->count(), 0u);
         EXPECT_EQ(manager()->getTextureDatas()->count(), 0u);
       }},
  };
  // The 1.5 document first: the next one without version must not inherit it.
  write("old.xml", cases[1].text);
  load("old.xml");
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the loaded names together with the data. Without it old.xml, already read above,
    // would not be decoded again as the second case, and several cases that reuse the names "a"
    // and "p" would meet each other's records.
    manager()->removeAll();
    write(c.file, c.text);
    EXPECT_EQ(load(c.file), c.log);
    c.check();
  }
}

// Like EdgeCase, but `parses` says whether the text as a whole can be read. When it is false the
// loop itself checks the outcome, so `check` is empty in those entries.
struct MalformedCase {
  const char* name;
  const char* file;
  std::string text;
  bool parses;
  std::function<void()> check;
};

TEST_F(ArmatureExportReaderTest, MalformedExportsLoadWhatIsSound) {
  // The brackets are balanced, so depth alone can make the parser refuse this text; the nested XML
  // below is well formed for the same reason.
  const std::string deep = "{\"armature_data\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string nested;
  for (int i = 0; i < 2000; ++i) nested = "<a>" + nested + "</a>";
  const MalformedCase cases[] = {
      {"XML that is not well formed", "broken.xml", "<s><armatures><armature name=\"a\"></armatures>", false, [] {}},
      {"XML nested past the parser's limit", "nested.xml", nested, false, [] {}},
      {"nameless elements are skipped", "nameless.xml",
       "<s><armatures><armature><b name=\"x\"/></armature><armature name=\"a\"><b/><b name=\"p\"/></armature>"
       "</armatures><animations><animation><mov name=\"m\"/></animation><animation name=\"a\"><mov><b name=\"p\"/>"
       "</mov><mov name=\"m\"><b><f/></b><b name=\"p\"><f dr=\"2\"/></b></mov></animation></animations></s>",
       true,
       [] {
         // Each level has one nameless and one named element, so the counts of 1 show that the
         // nameless one was dropped with its content while its sibling was kept.
         EXPECT_EQ(manager()->getArmatureDatas()->count(), 1u);
         EXPECT_EQ(manager()->getArmatureData("a")->boneDataList->count(), 1u);
         EXPECT_EQ(manager()->getAnimationDatas()->count(), 1u);
         CCAnimationData* a = manager()->getAnimationData("a");
         EXPECT_EQ(a->getMovementCount(), 1);
         EXPECT_EQ(a->getMovement("m")->movementBoneDataByName->count(), 1u);
         EXPECT_EQ(frame("m", "p", 0)->duration, 2);
       }},
      {"an animation without its armature reads its timelines without parents", "orphan.xml",
       "<s><animations><animation name=\"a\"><mov name=\"m\"><b name=\"p\"><f gx_x=\"5\"/></b>"
       "<b name=\"c\"><f gx_x=\"7\"/></b></mov></animation></animations></s>",
       true, [] { EXPECT_FLOAT_EQ(frame("m", "c", 0)->x, 7); }},
      {"JSON with a syntax error", "syntax.json", R"({"armature_data":[{"name":"a"}],)", false, [] {}},
      {"JSON nested past the parser's limit", "deep.json", deep, false, [] {}},
      {"JSON arrays where objects belong, objects where lists belong, items that are no objects", "shapes.json",
       R"({"armature_data":[[{"name":"x"}],1,"s",null,{"name":"a","bone_data":{"p":{"name":"p"}}},
                            {"name":"b","bone_data":[{"name":"q","color":{"a":1},"display_data":[3]}]}],
           "animation_data":{"a":{"name":"a"}}, "texture_data":[{"name":"t","contour_data":[{"vertex":[1,{"x":2}]}]}]})",
       true,
       [] {
         // Of the six items, the array, the number, the string and the null are passed over; "a"
         // and "b" remain. The object inside the array is not searched, so there is no armature
         // "x".
         EXPECT_EQ(manager()->getArmatureDatas()->count(), 2u);
         // bone_data is an object here, so it counts as no list, and the bone inside it is not
         // picked up.
         EXPECT_EQ(manager()->getArmatureData("a")->boneDataList->count(), 0u);
         CCBoneData* q = manager()->getArmatureData("b")->getBoneData("q");
         ASSERT_NE(q, nullptr);
         // The colour is expected as a list holding one object; a bare object gives no colour.
         EXPECT_FALSE(q->hasColor);
         EXPECT_EQ(q->displayDataList->count(), 0u);
         EXPECT_EQ(manager()->getAnimationDatas()->count(), 0u);
         CCArray* points = at<CCContourData>(manager()->getTextureData("t")->contourDataList, 0)->vertexList;
         ASSERT_EQ(points->count(), 1u);
         EXPECT_FLOAT_EQ(at<CCContourVertex2>(points, 0)->x, 2);
       }},
      {"JSON integers beyond 32 bits give the default", "wide.json",
       R"({"animation_data":[{"name":"a","mov_data":[{"name":"m","dr":1e12,"to":-3000000000,"drTW":4294967296,
           "mov_bone_data":[{"name":"p","frame_data":[{"dr":1e12,"z":3000000000,"dI":-2147483648}]}]}]}]})",
       true,
       [] {
         CCMovementData* m = manager()->getAnimationData("a")->getMovement("m");
         // Cutting the values to 32 bits would not do: 3000000000 would turn into -1294967296 as
         // zOrder instead of 0.
         EXPECT_EQ(m->duration, 0);
         EXPECT_EQ(m->durationTo, 0);
         EXPECT_EQ(m->durationTween, 0);
         // The default of a frame's length is 1, whereas that of a movement's is 0.
         EXPECT_EQ(frame("m", "p", 0)->duration, 1);
         EXPECT_EQ(frame("m", "p", 0)->zOrder, 0);
         // The lowest int still fits and must be kept. It is written as a difference because
         // 2147483648 alone is too large for an int literal.
         EXPECT_EQ(frame("m", "p", 0)->displayIndex, -2147483647 - 1);
       }},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    manager()->removeAll();
    write(c.file, c.text);
    const std::string log = load(c.file);
    c.check();
    // What follows holds only for texts the parser refuses; for the others the log is not
    // compared.
    if (c.parses) continue;
    // Nothing may be stored from the part before the error, such as the armature "a" that
    // broken.xml and syntax.json both open with.
    EXPECT_EQ(manager()->getArmatureDatas()->count() + manager()->getAnimationDatas()->count() +
                  manager()->getTextureDatas()->count(),
              0u);
    // Searching backwards from position 0 can only match at the very start, so this tests for the
    // prefix.
    ASSERT_EQ(log.rfind("GX: ", 0), 0u) << log;
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_NE(log.find(c.file), std::string::npos) << log;
    // Not marked loaded: once mended, the next call loads it.
    const bool json = std::string(c.file).find(".json") != std::string::npos;
    // Replaces the file under the same name and loads it without removeAll in between. Had the
    // failed attempt been recorded as loaded, this load would decode nothing.
    write(c.file, json ? kHeroJson : kHeroXml);
    EXPECT_EQ(load(c.file), "");
    EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
  }
}

TEST_F(ArmatureExportReaderTest, NumbersThatAreNoneOrOutOfAMovementAreTakenAsAbsent) {
  // The ending shared by the expected lines; the loop puts it and the common beginning around each
  // entry.
  const char* const refused = "; taken as absent\n";
  struct Case {
    const char* name;
    const char* file;
    std::string text;
    std::vector<std::string> log;  ///< each line without "GX: CCArmatureDataReader: " and `refused`
  } const cases[] = {
      {"XML", "numbers.xml",
       "<s><animations><animation name=\"a\"><mov name=\"m\" dr=\"-3\" to=\"20000000\">"
       "<b name=\"p\" sc=\"nan\" dl=\"-1e10\"><f gx_x=\"nan\" gx_y=\"1e39\" cX=\"-inf\" kY=\"inf\" dr=\"-5\"/>"
       "<f dr=\"16777216\"/></b></mov></animation></animations>"
       "<TextureAtlas><SubTexture name=\"t\" width=\"inf\" height=\"50\" gx_pX=\"nan\" gx_pY=\"10\">"
       "<con><con_vt x=\"nan\" y=\"2\"/></con></SubTexture></TextureAtlas></s>",
       {"\"dr\" of <mov \"m\"> is -3, outside 0 to 16777216",
        "\"to\" of <mov \"m\"> is 20000000, outside 0 to 16777216",
        "\"sc\" of <b \"p\"> is nan, not a finite number", "\"dl\" of <b \"p\"> is -1e+10, outside -1 to 1",
        "\"gx_x\" of <f> in <b \"p\"> is nan, not a finite number",
        "\"gx_y\" of <f> in <b \"p\"> is inf, not a finite number",
        "\"cX\" of <f> in <b \"p\"> is -inf, not a finite number",
        "\"kY\" of <f> in <b \"p\"> is inf, not a finite number",
        "\"dr\" of <f> in <b \"p\"> is -5, outside 0 to 16777216",
        "\"dr\" of <f> in <b \"p\"> is 16777216, outside 0 to 16777215",
        "\"gx_pX\" of <SubTexture \"t\"> is nan, not a finite number",
        "\"width\" of <SubTexture \"t\"> is inf, not a finite number",
        "\"x\" of <con_vt> in <con> in <SubTexture \"t\"> is nan, not a finite number"}},
      {"JSON", "numbers.json",
       R"({"animation_data":[{"name":"a","mov_data":[{"name":"m","dr":-3,"mov_bone_data":[
           {"name":"p","dl":-1e10,"sc":1e39,"frame_data":[{"x":1e39,"kY":-1e39,"dr":-5},{"dr":16777216}]}]}]}],
          "texture_data":[{"name":"t","width":1e39,"height":50,"pX":0.5,"pY":0.8,
           "contour_data":[{"vertex":[{"x":1e39,"y":-2}]}]}]})",
       {"\"dr\" of movement \"m\" is -3, outside 0 to 16777216",
        "\"dl\" of bone timeline \"p\" is -1e+10, outside -1 to 1",
        "\"sc\" of bone timeline \"p\" is inf, not a finite number", "\"x\" of a key frame is inf, not a finite number",
        "\"kY\" of a key frame is -inf, not a finite number",
        "\"dr\" of a key frame of bone timeline \"p\" is -5, outside 0 to 16777216",
        "\"dr\" of a key frame of bone timeline \"p\" is 16777216, outside 0 to 16777215",
        "\"width\" of texture \"t\" is inf, not a finite number",
        "\"x\" of a contour point is inf, not a finite number"}},
  };
  // Both texts place their bad numbers so that the same fields end up at their defaults, which
  // lets one set of checks serve XML and JSON.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager()->removeAll();
    write(c.file, c.text);
    std::string log;
    for (const std::string& line : c.log) log += "GX: CCArmatureDataReader: " + line + refused;
    // Compares the complete output, so the number and order of the messages count too. The 1e39 in
    // the texts is reported as inf because it exceeds the largest float, about 3.4e38.
    EXPECT_EQ(load(c.file), log);

    // Every refused number left its field as an absent one leaves it.
    CCMovementData* m = manager()->getAnimationData("a")->getMovement("m");
    EXPECT_EQ(m->duration, 0);
    EXPECT_EQ(m->durationTo, 0);
    CCMovementBoneData* p = timeline("m", "p");
    EXPECT_EQ(p->delay, 0);
    EXPECT_EQ(p->scale, 1);
    // The -5 is refused and counts as 1, which leaves 16777215 for the second frame. Its 16777216
    // is one too many, so it counts as 1 as well.
    EXPECT_EQ(p->duration, 2) << "two frames of the default length";
    CCFrameData* first = frame("m", "p", 0);
    EXPECT_EQ(first->x, 0);
    EXPECT_EQ(first->y, 0);
    EXPECT_EQ(first->scaleX, 1);
    EXPECT_EQ(first->skewY, 0);
    EXPECT_EQ(first->duration, 1);
    EXPECT_EQ(frame("m", "p", 1)->duration, 1);
    CCTextureData* t = manager()->getTextureData("t");
    // In XML the infinite width is refused and the pivot keeps its default; the JSON text states
    // 0.5 itself.
    EXPECT_EQ(t->pivotX, 0.5) << "as without width";
    // Each axis is handled on its own: the height of 50 is sound, so y still comes out as 1 - 10 /
    // 50 in XML and as the given 0.8 in JSON.
    EXPECT_FLOAT_EQ(t->pivotY, 0.8f);
    CCContourVertex2* point = at<CCContourVertex2>(at<CCContourData>(t->contourDataList, 0)->vertexList, 0);
    // A refused coordinate does not drop the point: it stays in the list with 0 for x and its own
    // y.
    EXPECT_EQ(point->x, 0);
    EXPECT_EQ(point->y, -2);
  }
}

TEST_F(ArmatureExportReaderTest, AMissingFileIsNotMarkedLoaded) {
  const std::string log = load("later.xml");
  // The file does not exist yet, so the load fails, and the message has to name it.
  EXPECT_NE(log.find("later.xml"), std::string::npos) << log;
  write("later.xml", kHeroXml);
  // Same name, same manager and no removeAll: the file can only be decoded now if the failed
  // attempt left no mark.
  load("later.xml");
  EXPECT_NE(manager()->getArmatureData("hero"), nullptr);
}

}  // namespace
}  // namespace gx::test
