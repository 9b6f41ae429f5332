// Armatures drawn on the offscreen context: batches per texture split around
// particle displays, nested armatures at their own outer bones, atlases that
// stop growing, and hit tests.
#include <gtest/gtest.h>

#include "ArmatureRig.h"
#include "ParticleFixture.h"
#include "engine/extensions/armature/CCArmatureAnimation.h"
#include "engine/extensions/armature/CCBone.h"
#include "engine/extensions/armature/CCDatas.h"
#include "engine/extensions/armature/CCDisplayManager.h"
#include "engine/nodes/CCParticleSystemQuad.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

using namespace extension;

const Rgba kBlackPixel = {0, 0, 0, 255};
const Rgba kRedPixel = {255, 0, 0, 255};
const Rgba kBluePixel = {0, 0, 255, 255};

class ArmatureDrawTest : public ArmatureRigTest {
 protected:
  void SetUp() override {
    ArmatureRigTest::SetUp();
    // The pack sways from -60 to -20 and back in 20 frames.
    CCMovementData* sway = movementData("sway", 20, 0, true);
    addTimeline(sway, "pack", {{-60, 0, 0, 10, 0, 0, 5, "", "spin"}, {-20, 0, 0, 10, 0, 0, 5}});
    m_walkerAnimation->addMovement(sway);
    // The hand overlaps the arm.
    CCMovementData* reach = movementData("reach", 1, 0, false);
    addTimeline(reach, "arm", {{20, 0, 0, 1, 0, 0, 1}});
    addTimeline(reach, "hand", {{4, 0, 0, 1, 0, 0, 2}});
    addTimeline(reach, "leg", {{0, -40, 0, 1, 0, 0, 4}});
    m_walkerAnimation->addMovement(reach);
    registerRig();
  }

  static void draw(CCArmature* armature) {
    beginPixelFrame({0, 0, 0, 255});
    resetGLCallCounts();
    armature->visit();
  }
};

TEST_F(ArmatureDrawTest, OneDrawPerRunOfATextureSplitAroundTheParticles) {
  CCArmature* armature = CCArmature::create("walker");
  ASSERT_NE(armature, nullptr);
  armature->getAnimation()->play("idle");
  step(armature, 6);
  auto* particles =
      static_cast<CCParticleSystemQuad*>(armature->getBone("spark")->getDisplayManager()->getDisplayRenderNode());
  ASSERT_NE(particles, nullptr);
  ASSERT_GT(particles->getParticleCount(), 0u);

  draw(armature);
  // Red (arm, hand), the particles, red (leg), blue (the nested base and tip).
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 4u);
  EXPECT_EQ(readPixel(120, 100), kRedPixel);   // arm
  EXPECT_EQ(readPixel(140, 100), kRedPixel);   // hand
  EXPECT_EQ(readPixel(100, 60), kRedPixel);    // leg after the particles
  EXPECT_EQ(readPixel(40, 100), kBluePixel);   // nested base, drawn in this frame
  EXPECT_EQ(readPixel(40, 120), kBluePixel);   // nested tip 6 frames into spin: y 10 + 2 * 5
  EXPECT_EQ(readPixel(80, 100), kBlackPixel);
  EXPECT_EQ(armature->getTextureAtlas(m_blue)->getTotalQuads(), 0u);
  EXPECT_EQ(armature->getTextureAtlas(m_red)->getTotalQuads(), 0u);
}

TEST_F(ArmatureDrawTest, TwoInstancesDrawTheirNestedArmaturesAtTheirOwnBones) {
  CCArmature* first = CCArmature::create("walker");
  CCArmature* second = CCArmature::create("walker");
  first->setPosition(CCPoint(0, -40));
  second->setPosition(CCPoint(0, 60));
  first->getAnimation()->play("sway");
  step(first, 5);
  second->getAnimation()->play("sway");
  for (int i = 0; i < 2; ++i) {
    step(first);
    step(second);
  }
  // First at frame 7 of the sway: pack x = -60 + 40 * 0.7; second at frame 2.
  beginPixelFrame({0, 0, 0, 255});
  first->visit();
  second->visit();
  EXPECT_EQ(readPixel(100 - 32, 60), kBluePixel);
  EXPECT_EQ(readPixel(100 - 52, 160), kBluePixel);
  EXPECT_EQ(readPixel(100 - 52, 60), kBlackPixel);
  EXPECT_EQ(readPixel(100 - 32, 160), kBlackPixel);
}

TEST_F(ArmatureDrawTest, AtlasesStopGrowingAfterWarmUp) {
  CCArmature* armature = CCArmature::create("walker");
  armature->getAnimation()->play("sway");
  for (int i = 0; i < 3; ++i) {
    step(armature);
    draw(armature);
  }
  const unsigned int red = armature->getTextureAtlas(m_red)->getCapacity();
  const unsigned int blue = armature->getTextureAtlas(m_blue)->getCapacity();
  for (int i = 0; i < 40; ++i) {
    step(armature);
    draw(armature);
  }
  EXPECT_EQ(armature->getTextureAtlas(m_red)->getCapacity(), red);
  EXPECT_EQ(armature->getTextureAtlas(m_blue)->getCapacity(), blue);
  EXPECT_LE(red, 4u);
}

TEST_F(ArmatureDrawTest, TheBoneAtAPointIsTheTopmost) {
  CCArmature* armature = CCArmature::create("walker");
  armature->setPosition(CCPoint(10, 0));
  armature->getAnimation()->play("reach");
  // arm covers x 126..134 on screen, hand 130..138.
  EXPECT_EQ(armature->getBoneAtPoint(132, 100), armature->getBone("hand"));
  EXPECT_EQ(armature->getBoneAtPoint(127, 103), armature->getBone("arm"));
  EXPECT_EQ(armature->getBoneAtPoint(110, 60), armature->getBone("leg"));
  EXPECT_EQ(armature->getBoneAtPoint(20, 20), nullptr);
  armature->getBone("hand")->getDisplayManager()->setVisible(false);
  EXPECT_EQ(armature->getBoneAtPoint(132, 100), armature->getBone("arm"));
}

TEST_F(ArmatureDrawTest, TheBoxCoversEveryShownDisplay) {
  CCArmature* armature = CCArmature::create("walker");
  // Skins of 8 x 8 centred on arm (120, 100), hand (140, 100), leg (100, 60)
  // and the nested base (40, 100); its tip starts at (40, 110); the particle
  // system stands at (60, 140).
  const CCRect box = armature->boundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, 36);
  EXPECT_FLOAT_EQ(box.origin.y, 56);
  EXPECT_FLOAT_EQ(box.size.width, 144 - 36);
  EXPECT_FLOAT_EQ(box.size.height, 140 - 56);
  EXPECT_FLOAT_EQ(armature->getContentSize().width, box.size.width);
  EXPECT_FLOAT_EQ(armature->getAnchorPoint().x, -36 / box.size.width);
}

}  // namespace
}  // namespace gx::test
