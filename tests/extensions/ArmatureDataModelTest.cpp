// The armature records and the pose utilities.
#include "engine/extensions/armature/CCDatas.h"

#include <gtest/gtest.h>

#include "engine/core/CCArray.h"
#include "engine/extensions/armature/CCArmatureTransform.h"
#include "support/EngineTest.h"

namespace gx::test {
namespace {

using namespace gx::extension;

// Checks the armature records as plain data, then the conversions between a pose and a matrix. The
// record tests cover the difference of two poses, containers that are looked up by name or index,
// and which fields a copy carries over. The transform test turns a pose into a matrix and back,
// then re-expresses a child pose relative to its parent. Angles are in radians, and the functions
// under test write their results into a record the caller supplies.
class ArmatureDataModelTest : public EngineTest {};

// Sets only the transform; colour and z order keep the defaults from create, which the subtraction
// cases depend on.
CCBaseData* pose(float x, float y, float skewX, float skewY, float scaleX, float scaleY) {
  CCBaseData* record = CCBaseData::create();
  record->x = x;
  record->y = y;
  record->skewX = skewX;
  record->skewY = skewY;
  record->scaleX = scaleX;
  record->scaleY = scaleY;
  return record;
}

// The result is to minus from, field by field, with a skew difference beyond half a turn brought
// back by a full one. From 3 to -3 is -6, and adding 2π gives about 0.283.
TEST_F(ArmatureDataModelTest, SubtractTurnsTheShortWayAndTakesColourFromAnyRecord) {
  struct Case {
    const char* name;
    float fromSkew, toSkew, expectedSkew;
    bool receiverColour, fromColour;
    bool expectedHasColor;
    int expectedAlpha;
  };
  // Alpha defaults to 255, so two untouched records differ by 0, while setting from's alpha to 40
  // gives 255 - 40 = 215. Colour counts as present if the receiver or from has it.
  const Case cases[] = {
      {"3 to -3 turns forward", 3.0f, -3.0f, -6.0f + 6.2831855f, false, false, false, 0},
      {"-3 to 3 turns back", -3.0f, 3.0f, 6.0f - 6.2831855f, false, false, false, 0},
      {"a receiver with colour keeps colour", 0, 1, 1, true, false, true, 0},
      {"only from has colour: to's defaults count", 0, 0, 0, false, true, true, 255 - 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCBaseData* from = pose(1, 2, c.fromSkew, c.fromSkew, 1, 1);
    CCBaseData* to = pose(4, 8, c.toSkew, c.toSkew, 3, 0.5f);
    from->hasColor = c.fromColour;
    if (c.fromColour) from->a = 40;
    CCBaseData* result = CCBaseData::create();
    result->hasColor = c.receiverColour;
    // A value that neither input holds, to show that subtract leaves the receiver's z order alone.
    result->zOrder = 9;
    result->subtract(from, to);
    EXPECT_FLOAT_EQ(result->skewX, c.expectedSkew);
    EXPECT_FLOAT_EQ(result->skewY, c.expectedSkew);
    EXPECT_FLOAT_EQ(result->x, 3);
    EXPECT_FLOAT_EQ(result->y, 6);
    EXPECT_FLOAT_EQ(result->scaleX, 2);
    // Scales are subtracted, not divided: 0.5 - 1 is -0.5.
    EXPECT_FLOAT_EQ(result->scaleY, -0.5f);
    EXPECT_EQ(result->zOrder, 9);
    EXPECT_EQ(result->hasColor, c.expectedHasColor);
    EXPECT_EQ(result->a, c.expectedAlpha);
    EXPECT_EQ(result->r, 0);
  }
}

TEST_F(ArmatureDataModelTest, ContainersKeepNamesAndOrder) {
  CCArmatureData* armature = CCArmatureData::create();
  CCBoneData* first = CCBoneData::create();
  CCBoneData* second = CCBoneData::create();
  // Two bones with one name: the lookup by name returns the later one, but the ordered list keeps
  // both.
  first->name = second->name = "arm";
  armature->addBoneData(first);
  armature->addBoneData(second);
  EXPECT_EQ(armature->getBoneData("arm"), second);
  EXPECT_EQ(armature->boneDataList->count(), 2u);
  EXPECT_EQ(armature->getBoneData("leg"), nullptr);

  CCAnimationData* animation = CCAnimationData::create();
  CCMovementData* walk = CCMovementData::create();
  CCMovementData* walkAgain = CCMovementData::create();
  walk->name = walkAgain->name = "walk";
  animation->addMovement(walk);
  animation->addMovement(walkAgain);
  EXPECT_EQ(animation->getMovement("walk"), walkAgain);
  // The count is of distinct names, while movementNames gains an entry on every add. The two can
  // therefore differ, and a repeated name shows up twice in the list.
  EXPECT_EQ(animation->getMovementCount(), 1);
  EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"walk", "walk"}));

  CCMovementBoneData* timeline = CCMovementBoneData::create();
  for (int duration : {3, 5}) {
    CCFrameData* frame = CCFrameData::create();
    frame->duration = duration;
    timeline->addFrameData(frame);
  }
  // The timeline adds up its frames' durations as they are added, 3 + 5 = 8.
  EXPECT_FLOAT_EQ(timeline->duration, 8.0f);
  EXPECT_EQ(timeline->getFrameData(1)->duration, 5);

  CCSpriteDisplayData* copy = CCSpriteDisplayData::create();
  CCSpriteDisplayData* source = CCSpriteDisplayData::create();
  source->displayName = "hand.png";
  source->displayType = 5;
  copy->copy(source);
  EXPECT_EQ(copy->displayName, "hand.png");
  EXPECT_EQ(copy->displayType, 5);
}

TEST_F(ArmatureDataModelTest, FrameCopyTakesTheTransformAndTimingButNotNames) {
  CCFrameData* source = CCFrameData::create();
  source->x = 3;
  source->hasColor = true;
  source->g = 7;
  source->duration = 4;
  source->displayIndex = 2;
  source->tweenEasing = 10000;
  source->event = "hit";
  CCFrameData* frame = CCFrameData::create();
  frame->copy(source);
  EXPECT_EQ(frame->x, 3);
  EXPECT_TRUE(frame->hasColor);
  EXPECT_EQ(frame->g, 7);
  EXPECT_EQ(frame->duration, 4);
  EXPECT_EQ(frame->displayIndex, 2);
  EXPECT_EQ(frame->tweenEasing, 10000);
  // The event stays empty, so code that copies a frame must carry the event over itself if it
  // needs it.
  EXPECT_EQ(frame->event, "");
}

TEST_F(ArmatureDataModelTest, PosesThroughMatricesAndRelativeToAParent) {
  // Round trips hold within a few single-precision steps of values below 4.
  constexpr float kTolerance = 2e-6f;
  // The two skews and the two scales all differ, so a conversion that swapped the axes would not
  // come back equal.
  CCBaseData* record = pose(10, -4, 0.5f, -1.25f, 2, 0.75f);
  CCBaseData* back = CCBaseData::create();
  CCArmatureTransform::matrixToData(CCArmatureTransform::dataToMatrix(record), back);
  EXPECT_NEAR(back->x, 10, kTolerance);
  EXPECT_NEAR(back->y, -4, kTolerance);
  EXPECT_NEAR(back->skewX, 0.5f, kTolerance);
  EXPECT_NEAR(back->skewY, -1.25f, kTolerance);
  EXPECT_NEAR(back->scaleX, 2, kTolerance);
  EXPECT_NEAR(back->scaleY, 0.75f, kTolerance);

  struct Case {
    const char* name;
    CCBaseData* parent;
    float x, y;
  };
  // Under the translated parent, (10, 0) becomes (10 - 5, 0 - 5) = (5, -5). The last parent has
  // scale x 0, so its matrix has no inverse and the child must be left as it was.
  const Case cases[] = {
      {"the identity parent changes nothing", pose(0, 0, 0, 0, 1, 1), 10, 0},
      {"a translated parent", pose(5, 5, 0, 0, 1, 1), 5, -5},
      {"a singular parent leaves the record unchanged", pose(5, 5, 0, 0, 0, 1), 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // transformFromParent overwrites the child, so every case starts from a new one.
    CCBaseData* child = pose(10, 0, 0, 0, 1, 1);
    CCArmatureTransform::transformFromParent(child, c.parent);
    EXPECT_FLOAT_EQ(child->x, c.x);
    EXPECT_FLOAT_EQ(child->y, c.y);
    EXPECT_FLOAT_EQ(child->scaleX, 1);
    EXPECT_FLOAT_EQ(child->skewX, 0);
  }

  // A child at (0, 10) under a parent turned a quarter anticlockwise (skew
  // x −π/2, skew y π/2) and scaled 2 sits at (5, 0) in the parent's frame,
  // turned and scaled as much as the parent: relative to it, not at all.
  CCBaseData* child = pose(0, 10, -1.5707964f, 1.5707964f, 2, 2);
  // Undoing the quarter turn takes (0, 10) to (10, 0), and undoing the scale of 2 gives (5, 0).
  CCArmatureTransform::transformFromParent(child, pose(0, 0, -1.5707964f, 1.5707964f, 2, 2));
  // The position gets a wider margin than the angles: the float nearest π/2 has a cosine that is
  // not quite zero, and the distance of 10 multiplies that error.
  EXPECT_NEAR(child->x, 5, 1e-5f);
  EXPECT_NEAR(child->y, 0, 1e-5f);
  EXPECT_NEAR(child->skewX, 0, kTolerance);
  EXPECT_NEAR(child->skewY, 0, kTolerance);
  EXPECT_NEAR(child->scaleX, 1, kTolerance);
  EXPECT_NEAR(child->scaleY, 1, kTolerance);
}

}  // namespace
}  // namespace gx::test
