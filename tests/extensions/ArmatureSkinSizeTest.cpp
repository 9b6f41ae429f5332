// A skin draws its frame at the size a sprite of the same frame draws, at
// content scale 1 with a 1x atlas and at content scale 2 with a 2x atlas.
#include <gtest/gtest.h>

#include <vector>

#include "ArmatureRig.h"
#include "PixelTextures.h"
#include "WindowShapeFixture.h"
#include "engine/core/CCDirector.h"
#include "engine/core/CCPoolManager.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCArmatureDataManager.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/platform/CCEGLViewProtocol.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCSpriteFrameCache.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

using namespace extension;

const Rgba kRed = {255, 0, 0, 255};

// The frame "body.png": 8 x 12 points, a red picture of 8 x 12 texels a
// point's worth of the content scale each way.
void addBodyFrame(float scale) {
  const int wide = static_cast<int>(8 * scale);
  const int high = static_cast<int>(12 * scale);
  CCTexture2D* texture =
      textureOf(wide, high, std::vector<Rgba>(static_cast<size_t>(wide) * high, kRed));
  const CCRect pixels(0, 0, static_cast<float>(wide), static_cast<float>(high));
  CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
      CCSpriteFrame::createWithTexture(texture, pixels, false, CCPoint(), pixels.size), "body.png");
}

// "robot": one bone at the armature's origin showing "body.png".
void addRobot() {
  CCArmatureData* robot = CCArmatureData::create();
  robot->name = "robot";
  CCBoneData* body = CCBoneData::create();
  body->name = "body";
  CCSpriteDisplayData* display = CCSpriteDisplayData::create();
  display->displayName = "body.png";
  body->addDisplayData(display);
  robot->addBoneData(body);
  CCAnimationData* animation = CCAnimationData::create();
  animation->name = "robot";
  CCMovementData* idle = movementData("idle", 1, 0, false);
  addTimeline(idle, "body", {{0, 0, 0, 1, 0, 0, 0}});
  animation->addMovement(idle);
  CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
  manager->addArmatureData("robot", robot);
  manager->addAnimationData("robot", animation);
}

// The box of the red pixels of the window's columns [from, to), in pixels.
struct Box {
  int left = 0, bottom = 0, width = 0, height = 0, count = 0;
};

Box redBox(const Picture& picture, int from, int to) {
  Box box;
  int right = -1, top = -1;
  box.left = to;
  box.bottom = picture.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = from; x < to; ++x) {
      if (picture.at(x, y) != kRed) continue;
      ++box.count;
      box.left = std::min(box.left, x);
      box.bottom = std::min(box.bottom, y);
      right = std::max(right, x);
      top = std::max(top, y);
    }
  }
  box.width = right + 1 - box.left;
  box.height = top + 1 - box.bottom;
  return box;
}

class ArmatureSkinSizeTest : public WindowShapeTest {
 protected:
  void TearDown() override {
    CCArmatureDataManager::purgeArmatureSystem();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    WindowShapeTest::TearDown();
  }
};

TEST_F(ArmatureSkinSizeTest, ASkinIsAsLargeAsASpriteOfItsFrameAtContentScaleOneAndTwo) {
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "content scale " << scale);
    useShape({128, 96, kResolutionShowAll, scale});
    addBodyFrame(scale);
    addRobot();
    CCSprite* sprite = CCSprite::createWithSpriteFrameName("body.png");
    CCArmature* armature = CCArmature::create("robot");
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(armature, nullptr);
    sprite->setPosition(CCPoint(32, 48));
    armature->setPosition(CCPoint(96, 48));
    armature->getAnimation()->playByIndex(0);
    armature->update(0);

    EXPECT_EQ(armature->boundingBox().size.width, sprite->boundingBox().size.width);
    EXPECT_EQ(armature->boundingBox().size.height, sprite->boundingBox().size.height);

    // The window shows the 128 x 96 design one pixel a point: each picture
    // covers its 8 x 12 points centred on its place, whole pixels.
    gl::clearColor(0, 0, 0, 1);
    gl::clear(GL_COLOR_BUFFER_BIT);
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
    sprite->visit();
    armature->visit();
    const Picture window = readWindow();
    const Box spriteBox = redBox(window, 0, 64);
    const Box skinBox = redBox(window, 64, 128);
    EXPECT_EQ(spriteBox.count, 8 * 12);
    EXPECT_EQ(spriteBox.width, 8);
    EXPECT_EQ(spriteBox.height, 12);
    EXPECT_EQ(skinBox.count, spriteBox.count);
    EXPECT_EQ(skinBox.width, spriteBox.width);
    EXPECT_EQ(skinBox.height, spriteBox.height);
    EXPECT_EQ(skinBox.left - spriteBox.left, 64);
    EXPECT_EQ(skinBox.bottom, spriteBox.bottom);

    CCArmatureDataManager::purgeArmatureSystem();
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCPoolManager::sharedPoolManager()->pop();
  }
}

}  // namespace
}  // namespace gx::test
