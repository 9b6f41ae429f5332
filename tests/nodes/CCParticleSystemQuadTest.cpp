#include "engine/nodes/CCParticleSystemQuad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ParticleDrawing.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

class CCParticleSystemQuadTest : public ParticleTest {
 protected:
  /// The quarters texture, drawn texel for texel.
  CCTexture2D* quarters() {
    write("quarters.png", pngBytes(8, quarterTexel));
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage("quarters.png");
    texture->setAliasTexParameters();
    return texture;
  }
  /// Draws the system after one short update.
  void drawAfterUpdate(CCParticleSystemQuad* system) {
    system->update(0.01f);
    beginPixelFrame(kBlack);
    system->visit();
  }
};

TEST_F(CCParticleSystemQuadTest, ARedParticleAtRestReadsRedWhereItStands) {
  CCParticleSystemQuad* system =
      restingSystem(1, solidTexture(m_folder, "white.png", kWhite), 8, CCPoint(100, 100));
  system->setStartColor({1, 0, 0, 1});
  system->setEndColor({1, 0, 0, 1});
  resetGLCallCounts();
  drawAfterUpdate(system);
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
  // The quad covers the pixels 96 to 103 on both axes.
  for (const auto& [x, y] : {std::pair{96, 96}, {103, 103}, {100, 100}, {96, 103}}) {
    EXPECT_TRUE(colorNear(readPixel(x, y), kRed, 0)) << x << ", " << y;
  }
  for (const auto& [x, y] : {std::pair{95, 100}, {104, 100}, {100, 95}, {100, 104}}) {
    EXPECT_TRUE(colorNear(readPixel(x, y), kBlack, 0)) << x << ", " << y;
  }
}

TEST_F(CCParticleSystemQuadTest, RotationTurnsTheQuadClockwise) {
  // The screen quarters clockwise from the top-left, and the picture's
  // quarters in the same order: a quarter turn clockwise moves each picture
  // quarter one place on.
  const int screen[4][2] = {{98, 101}, {101, 101}, {101, 98}, {98, 98}};
  const Rgba picture[4] = {kRed, kGreen, kWhite, kBlue};
  CCTexture2D* texture = quarters();
  for (const int turns : {0, 1, 2, 3}) {
    SCOPED_TRACE(turns);
    const float spin = turns == 3 ? -90.0f : 90.0f * turns;
    drawAfterUpdate(restingSystem(1, texture, 8, CCPoint(100, 100), spin));
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(colorNear(readPixel(screen[i][0], screen[i][1]), picture[(i + 4 - turns) % 4], 0))
          << "screen quarter " << i;
    }
  }
}

TEST_F(CCParticleSystemQuadTest, ColourChannelsStopAtTheirEndsAndNaNIsZero) {
  // One particle of a life of 100 s, drawn after `seconds`: half the life
  // takes a channel half-way from its start to its end, 0.5 x 255 truncated.
  const float nan = std::nanf("");
  const struct {
    const char* name;
    ccColor4F start, end;
    float seconds;
    Rgba pixel;
  } cases[] = {
      {"a NaN start is 0 and changes to the end", {nan, 0, 0, 1}, {1, 0, 0, 1}, 50, {127, 0, 0, 255}},
      {"a NaN end is 0", {1, 0, 0, 1}, {nan, 0, 0, 1}, 50, {127, 0, 0, 255}},
      {"beyond 0 and 1", {2, -1, INFINITY, 1e30f}, {2, -1, INFINITY, 1e30f}, 50, {255, 0, 255, 255}},
      {"minus infinity and a NaN alpha", {1, -INFINITY, 1, nan}, {1, -INFINITY, 1, nan}, 0.01f, kBlack},
  };
  CCTexture2D* white = solidTexture(m_folder, "white.png", kWhite);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCParticleSystemQuad* system = restingSystem(1, white, 8, CCPoint(100, 100));
    system->setStartColor(c.start);
    system->setEndColor(c.end);
    system->update(c.seconds);
    beginPixelFrame(kBlack);
    system->visit();
    EXPECT_TRUE(colorNear(readPixel(100, 100), c.pixel, 0));
  }
}

TEST_F(CCParticleSystemQuadTest, AColourThatIsNoNumberDrawsAsZero) {
  // Next to no life makes the colour's change per second infinite; a frame
  // of no time then multiplies it by 0.
  CCParticleSystemQuad* system =
      restingSystem(1, solidTexture(m_folder, "white.png", kWhite), 8, CCPoint(100, 100));
  system->setEndColor({0, 0, 0, 0});
  system->setLife(1e-39f);
  ASSERT_TRUE(system->addParticle());
  system->updateNow();
  ASSERT_EQ(system->getParticleCount(), 1u);
  beginPixelFrame(kBlack);
  system->visit();
  EXPECT_TRUE(colorNear(readPixel(100, 100), kBlack, 0));
}

TEST_F(CCParticleSystemQuadTest, WithoutATextureNothingIsDrawn) {
  CCParticleSystemQuad* system = restingSystem(4, nullptr, 8, CCPoint(100, 100));
  system->setStartColor({1, 0, 0, 1});
  system->setTexture(nullptr);
  system->setTextureWithRect(nullptr, CCRect(0, 0, 4, 4));
  EXPECT_EQ(system->getTexture(), nullptr);
  resetGLCallCounts();
  drawAfterUpdate(system);
  EXPECT_EQ(system->getParticleCount(), 4u);
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 0u);
  EXPECT_TRUE(colorNear(readPixel(100, 100), kBlack, 0));
}

TEST_F(CCParticleSystemQuadTest, FramesAndRectanglesChooseTheTexels) {
  CCTexture2D* texture = quarters();
  // The frame's rectangle: the green top-right quarter fills the quad.
  CCParticleSystemQuad* system = restingSystem(1, nullptr, 8, CCPoint(100, 100));
  system->setDisplayFrame(CCSpriteFrame::createWithTexture(texture, CCRect(4, 0, 4, 4)));
  EXPECT_EQ(system->getTexture(), texture);
  drawAfterUpdate(system);
  EXPECT_TRUE(colorNear(readPixel(97, 97), kGreen, 0));
  EXPECT_TRUE(colorNear(readPixel(102, 102), kGreen, 0));
  // A frame of the current texture changes nothing.
  system->setDisplayFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 4, 4, 4)));
  drawAfterUpdate(system);
  EXPECT_TRUE(colorNear(readPixel(100, 100), kGreen, 0));
  // The same texture with a rectangle only rewrites the coordinates.
  system->setTextureWithRect(texture, CCRect(0, 4, 4, 4));
  drawAfterUpdate(system);
  EXPECT_TRUE(colorNear(readPixel(100, 100), kBlue, 0));
}

TEST_F(CCParticleSystemQuadTest, GrowingTheTotalKeepsTheTextureRectangle) {
  // Texel (0, 0) is red; the rectangle shows the white quarter.
  CCParticleSystemQuad* system = restingSystem(1, nullptr, 8, CCPoint(100, 100));
  system->setTextureWithRect(quarters(), CCRect(4, 4, 4, 4));
  system->setTotalParticles(3);
  EXPECT_EQ(system->getTotalParticles(), 3u);
  drawAfterUpdate(system);
  EXPECT_EQ(system->getParticleCount(), 3u);
  EXPECT_TRUE(colorNear(readPixel(100, 100), kWhite, 0));
  // Shrinking keeps the arrays; every live particle dies at the next update.
  system->setTotalParticles(2);
  system->update(0);
  EXPECT_EQ(system->getParticleCount(), 0u);
  system->setTotalParticles(kCCParticleTotalLimit + 1);
  EXPECT_EQ(system->getTotalParticles(), 2u);
}

TEST_F(CCParticleSystemQuadTest, OneDrawAndOneUploadOfTheLiveQuadsPerFrame) {
  CCParticleSystemQuad* system =
      restingSystem(10, solidTexture(m_folder, "white.png", kWhite), 4, CCPoint(50, 50));
  system->setEmissionRate(100);
  system->update(0.035f);  // three particles owed
  ASSERT_EQ(system->getParticleCount(), 3u);
  resetGLCallCounts();
  system->update(0);
  EXPECT_EQ(glCallCount(GLCall::BufferSubData), 1u);
  system->visit();
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);

  // No live particle: nothing to upload, an empty draw.
  CCParticleSystemQuad* empty =
      restingSystem(10, solidTexture(m_folder, "white.png", kWhite), 4, CCPoint(50, 50));
  empty->setEmissionRate(0);
  resetGLCallCounts();
  empty->update(0.1f);
  empty->visit();
  EXPECT_EQ(glCallCount(GLCall::BufferSubData), 0u);
  EXPECT_EQ(glCallCount(GLCall::DrawElements), 1u);
}

}  // namespace
}  // namespace gx::test
