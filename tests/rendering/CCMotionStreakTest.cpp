#include "engine/rendering/CCMotionStreak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SpriteFixture.h"
#include "SpritePixels.h"
#include "TextureDrawing.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCTexture2D.h"

namespace gx::test {
namespace {

constexpr float kFrame = 1.0f / 60;
const ccColor3B kWhite = {255, 255, 255};
const Rgba kClear = {0, 0, 0, 255};

class CCMotionStreakTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    const std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    m_white = new CCTexture2D();
    ASSERT_TRUE(
        m_white->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8)));
  }
  void TearDown() override {
    CCPoolManager::sharedPoolManager()->pop();
    m_white->release();
    SpriteFixture::TearDown();
  }

  CCMotionStreak* streak(float fade, float minSeg, float stroke) {
    return CCMotionStreak::create(fade, minSeg, stroke, kWhite, m_white);
  }
  /// Follows `point` and runs one update of `dt` seconds.
  static void moveTo(CCMotionStreak* s, float x, float y, float dt = 0) {
    s->setPosition(CCPoint(x, y));
    s->update(dt);
  }

  CCTexture2D* m_white = nullptr;
};

TEST_F(CCMotionStreakTest, CapacityFollowsTheFadeTime) {
  EXPECT_EQ(streak(0.5f, -1, 10)->getMaxPoints(), 32u);
  EXPECT_EQ(streak(1, -1, 10)->getMaxPoints(), 62u);
  EXPECT_EQ(streak(1000, -1, 10)->getMaxPoints(), 60002u);
}

TEST_F(CCMotionStreakTest, RecordsOnlyPointsFarEnoughFromTheLastTwo) {
  // Minimum segment -1 with stroke 10: 2 points from the last point and
  // 2 x sqrt(2) from the one before.
  CCMotionStreak* s = streak(1, -1, 10);
  struct Step {
    float x, y;
    unsigned int points;
  };
  const Step steps[] = {
      {0, 0, 1},      // the first position is always recorded
      {1.9f, 0, 1},   // 1.9 from the last
      {2, 0, 2},      // exactly 2
      {1, 1.8f, 2},   // 2.06 from the last, but 2.06 < 2.83 from the one before
      {2, 2.1f, 3},   // 2.1 and 3.0
      {2, 2.1f, 3},   // not moved
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "(" << step.x << ", " << step.y << ")");
    moveTo(s, step.x, step.y);
    EXPECT_EQ(s->getNumberOfPoints(), step.points);
  }
  EXPECT_TRUE(s->getPointAt(2).equals(CCPoint(2, 2.1f)));
}

TEST_F(CCMotionStreakTest, PointsFadeWithAgeAndDie) {
  CCMotionStreak* s = streak(1, -1, 10);
  moveTo(s, 0, 0, kFrame);
  EXPECT_EQ(s->getPointAlphaAt(0), 255);
  for (int i = 0; i < 30; ++i) moveTo(s, 0, 0, kFrame);
  // Half the fade time: a life of 0.5 x 255, truncated.
  EXPECT_EQ(s->getNumberOfPoints(), 1u);
  EXPECT_EQ(s->getPointAlphaAt(0), 127);
  moveTo(s, 10, 0, kFrame);
  EXPECT_EQ(s->getNumberOfPoints(), 2u);
  EXPECT_EQ(s->getPointAlphaAt(1), 255);
  // The first point dies a fade time after it was recorded; the second moves
  // down to index 0.
  for (int i = 0; i < 30; ++i) moveTo(s, 10, 0, kFrame);
  EXPECT_EQ(s->getNumberOfPoints(), 1u);
  EXPECT_TRUE(s->getPointAt(0).equals(CCPoint(10, 0)));
  EXPECT_EQ(s->getPointAlphaAt(0), 127);
}

TEST_F(CCMotionStreakTest, NothingBeforeTheFirstPositionAndResetStartsAgain) {
  CCMotionStreak* s = streak(1, -1, 10);
  s->CCNode::setPosition(CCPoint(5, 5));
  for (int i = 0; i < 3; ++i) s->update(kFrame);
  EXPECT_FALSE(s->isStartingPositionInitialized());
  EXPECT_EQ(s->getNumberOfPoints(), 0u);

  CCMotionStreak* followed = streak(1, -1, 10);
  moveTo(followed, 40, 50, kFrame);
  moveTo(followed, 60, 50, kFrame);
  EXPECT_EQ(followed->getNumberOfPoints(), 2u);
  EXPECT_TRUE(followed->getPosition().equals(CCPointZero)) << "the node stays at the origin";
  followed->reset();
  EXPECT_EQ(followed->getNumberOfPoints(), 0u);
  moveTo(followed, 61, 50, kFrame);
  EXPECT_EQ(followed->getNumberOfPoints(), 1u);
  EXPECT_TRUE(followed->getPointAt(0).equals(CCPoint(61, 50)));
}

TEST_F(CCMotionStreakTest, OpacityIsTheAgeAloneAndTintKeepsIt) {
  CCMotionStreak* s = streak(1, -1, 10);
  s->setOpacity(200);
  EXPECT_EQ(s->getOpacity(), 0);
  moveTo(s, 0, 0, kFrame);
  for (int i = 0; i < 30; ++i) moveTo(s, 0, 0, kFrame);
  s->tintWithColor(ccc3(10, 20, 30));
  EXPECT_EQ(s->getColor().g, 20);
  EXPECT_EQ(s->getPointAlphaAt(0), 127);
}

TEST_F(CCMotionStreakTest, FadeTimesWithoutAFiniteCapacityAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  for (float fade : {0.0f, -1.0f, nan, infinity, 2000.0f, 1e30f}) {
    SCOPED_TRACE(fade);
    EXPECT_EQ(streak(fade, -1, 10), nullptr);
  }
}

TEST_F(CCMotionStreakTest, AStreakWithoutATextureRecordsButDrawsNothing) {
  EXPECT_EQ(CCMotionStreak::create(1, -1, 8, kWhite, "missing.png"), nullptr);

  CCMotionStreak* untextured =
      CCMotionStreak::create(1, -1, 8, kWhite, static_cast<CCTexture2D*>(nullptr));
  ASSERT_NE(untextured, nullptr);
  CCMotionStreak* cleared = streak(1, -1, 8);
  cleared->setTexture(nullptr);
  EXPECT_EQ(cleared->getTexture(), nullptr);
  EXPECT_EQ(m_white->retainCount(), 1u) << "the old texture was released";
  for (CCMotionStreak* s : {untextured, cleared}) {
    for (int i = 0; i < 20; ++i) moveTo(s, 20.0f + 8 * i, 128, kFrame);
    EXPECT_EQ(s->getNumberOfPoints(), 20u);
    beginPixelFrame(kClear);
    s->visit();
    const std::vector<Rgba> frame = readFrame();
    for (int y = 110; y < 146; ++y) {
      for (int x = 0; x < 256; ++x) ASSERT_EQ(pixelAt(frame, x, y), kClear) << x << ", " << y;
    }
  }
}

// The followed point goes 4 to the right each frame for half a second, then
// back the way it came for a second of time played backwards (the frame
// times a time scale of -1 gives).
TEST_F(CCMotionStreakTest, TimePlayedBackwardsHoldsTheRibbon) {
  auto ribbon = [](CCMotionStreak* s) {
    beginPixelFrame(kClear);
    s->visit();
    return readFrame();
  };
  auto follow = [](CCMotionStreak* s, int from, int to, float dt) {
    for (int i = from; i != to; i += from < to ? 1 : -1) moveTo(s, 20.0f + 4 * i, 128, dt);
  };
  CCMotionStreak* rewound = streak(1, -1, 8);
  CCMotionStreak* forward = streak(1, -1, 8);
  for (CCMotionStreak* s : {rewound, forward}) follow(s, 0, 30, kFrame);
  const std::vector<Rgba> held = ribbon(rewound);
  follow(rewound, 29, -31, -kFrame);
  ASSERT_EQ(rewound->getNumberOfPoints(), 30u);
  EXPECT_EQ(rewound->getPointAlphaAt(29), 255);
  EXPECT_TRUE(ribbon(rewound) == held) << "the ribbon drawn as it stood";

  // Forward again, it goes on as a ribbon that never went back.
  for (CCMotionStreak* s : {rewound, forward}) follow(s, 30, 45, kFrame);
  ASSERT_EQ(rewound->getNumberOfPoints(), forward->getNumberOfPoints());
  for (unsigned int i = 0; i < forward->getNumberOfPoints(); ++i) {
    EXPECT_TRUE(rewound->getPointAt(i).equals(forward->getPointAt(i))) << i;
    EXPECT_EQ(rewound->getPointAlphaAt(i), forward->getPointAlphaAt(i)) << i;
  }
}

// A white ribbon, 8 wide, moving 4 pixels right each frame along y = 128:
// 51 points from x = 20 to x = 220, the newest (right) end brightest.
TEST_F(CCMotionStreakTest, RibbonPixelsFollowThePointsAge) {
  constexpr int kPoints = 51;
  constexpr float kStep = 4, kStartX = 20, kY = 128, kHalf = 4;
  CCMotionStreak* s = streak(1, -1, 2 * kHalf);
  for (int i = 0; i < kPoints; ++i) moveTo(s, kStartX + kStep * i, kY, kFrame);
  ASSERT_EQ(s->getNumberOfPoints(), static_cast<unsigned int>(kPoints));

  beginPixelFrame(kClear);
  s->visit();
  const std::vector<Rgba> frame = readFrame();
  const float endX = kStartX + kStep * (kPoints - 1);
  int lit = 0;
  for (int py = 0; py < 256; ++py) {
    for (int px = 0; px < 256; ++px) {
      const float cx = px + 0.5f, cy = py + 0.5f;
      const Rgba& drawn = pixelAt(frame, px, py);
      if (std::fabs(cy - kY) > kHalf + 1 || cx < kStartX - 1 || cx > endX + 1) {
        ASSERT_EQ(drawn, kClear) << px << ", " << py;
      } else if (std::fabs(cy - kY) < kHalf - 1 && cx > kStartX + 1 && cx < endX - 1) {
        // The point at x is (endX - x) / kStep frames old; its life left is
        // 1 - age / 1 s, times 255 on white over black. The vertex alphas
        // are truncated (up to 1 below) and the blended result is rounded
        // to 8 bits (within 1).
        const float age = (endX - cx) / kStep * kFrame;
        const float expected = 255 * (1 - age);
        ++lit;
        ASSERT_NEAR(drawn[0], expected, 2) << px << ", " << py;
        ASSERT_EQ(drawn[0], drawn[1]);
        ASSERT_EQ(drawn[0], drawn[2]);
      }
    }
  }
  EXPECT_EQ(lit, 198 * 6);
}

}  // namespace
}  // namespace gx::test
