#include <gtest/gtest.h>

#include <vector>

#include "PixelTextures.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/rendering/CCGLProgram.h"
#include "engine/rendering/CCShaderCache.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

const Rgba kBackground = {0, 0, 0, 255};
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};
const Rgba kBlue = {0, 0, 255, 255};
constexpr float kThird = 1.0f / 3;
// Each texel of the 3 x 1 texture covers kCell x kCell pixels from (kX, kY).
constexpr int kCell = 16;
constexpr int kX = 32, kY = 32;

class CCSpriteColorModeTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    sprite = CCSprite::createWithTexture(textureOf(3, 1, {kRed, kGreen, kBlue}));
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setPosition(CCPoint(kX, kY));
    sprite->setScale(kCell);
  }

  /// The colours drawn for the red, green and blue texels.
  std::vector<Rgba> draw() {
    beginPixelFrame(kBackground);
    sprite->visit();
    std::vector<Rgba> drawn;
    for (int i = 0; i < 3; ++i)
      drawn.push_back(readPixel(kX + kCell * i + kCell / 2, kY + kCell / 2));
    return drawn;
  }

  /// The hue is turned by half before the bands test it: red (0) becomes
  /// 0.5, green (1/3) 0.83, blue (2/3) 0.17.
  void redToGreenInBand1() { sprite->setColorModeParam(1, 0.4f, 0.6f, 0.5f, kThird, 1, 1); }
  void greenToBlueInBand2() { sprite->setColorModeParam(2, 0.8f, 0.9f, 0.5f, kThird, 1, 1); }

  static void expectColours(const std::vector<Rgba>& drawn, const std::vector<Rgba>& expected) {
    // The programs compute in at least medium precision (10-bit mantissa);
    // hsv2rgb multiplies the hue by 6, so a channel may be off by 6 / 1024
    // of full scale: 1.5 steps of 255.
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(colorNear(drawn[i], expected[i], 2)) << "texel " << i;
    }
  }

  CCSprite* sprite = nullptr;
};

TEST_F(CCSpriteColorModeTest, AHueBandRecoloursItsPixelsAndLeavesTheOthers) {
  redToGreenInBand1();
  ASSERT_TRUE(sprite->setColorMode(1));
  expectColours(draw(), {kGreen, kGreen, kBlue});

  // Selection keeps only the pixels in a band.
  ASSERT_TRUE(sprite->setColorMode(2));
  expectColours(draw(), {kRed, kBackground, kBackground});

  // Two bands; then back to one band: the second is no longer used.
  greenToBlueInBand2();
  ASSERT_TRUE(sprite->setColorMode(3));
  expectColours(draw(), {kGreen, kBlue, kBlue});
  ASSERT_TRUE(sprite->setColorMode(1));
  expectColours(draw(), {kGreen, kGreen, kBlue});

  EXPECT_FALSE(sprite->setColorMode(7));
  ASSERT_TRUE(sprite->setColorMode(0));
  expectColours(draw(), {kRed, kGreen, kBlue});
}

TEST_F(CCSpriteColorModeTest, OnlyTheBandsOfTheModeAreSent) {
  redToGreenInBand1();
  greenToBlueInBand2();
  sprite->setColorModeParam(4, 0.1f, 0.9f, 0, 0.5f, 1, 1);  // no such band: ignored
  resetGLCallCounts();
  draw();
  EXPECT_EQ(glCallCount(GLCall::Uniform1f), 0u) << "mode 0 sends no band";

  // Programs skip values they were sent before, so the calls show only an
  // upper bound: band 1 alone is at most 6 values.
  sprite->setColorMode(3);
  draw();
  sprite->setColorMode(1);
  sprite->setColorModeParam(1, 0.4f, 0.6f, 0.5f, kThird, 1, 0.5f);
  resetGLCallCounts();
  const std::vector<Rgba> drawn = draw();
  EXPECT_LE(glCallCount(GLCall::Uniform1f), 6u) << "band 1 only";
  // Band 1 halves the value now: red becomes half-bright green.
  EXPECT_TRUE(colorNear(drawn[0], {0, 128, 0, 255}, 2));
}

TEST_F(CCSpriteColorModeTest, TheBandsFollowTheProgramWhenItIsRebuilt) {
  redToGreenInBand1();
  sprite->setColorMode(1);
  expectColours(draw(), {kGreen, kGreen, kBlue});
  CCGLProgram* program = sprite->getShaderProgram();
  const unsigned int generation = program->getLinkGeneration();
  CCShaderCache::sharedShaderCache()->reloadDefaultShaders();
  ASSERT_EQ(sprite->getShaderProgram(), program) << "rebuilt in place";
  EXPECT_NE(program->getLinkGeneration(), generation);
  resetGLCallCounts();
  expectColours(draw(), {kGreen, kGreen, kBlue});
  EXPECT_EQ(glCallCount(GLCall::GetUniformLocation), 6u) << "the band is looked up again";
  resetGLCallCounts();
  draw();
  EXPECT_EQ(glCallCount(GLCall::GetUniformLocation), 0u) << "once";
}

}  // namespace
}  // namespace gx::test
