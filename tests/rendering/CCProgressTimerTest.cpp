/*
 * Sets up progress timers, draws them and compares the window with a geometric description of what
 * should be visible. The functions wedge and rects build that description as a predicate over the
 * sprite's unit square plus the lines where it changes, and expectPicture draws the timer, skips
 * pixels too close to those lines and checks the rest exactly. Vertex counts are tested beside the
 * pictures, because a list of the right length can still hold the wrong corners. Several tests
 * depend on call order: a timer whose type has changed shows nothing until a different percentage
 * is set.
 */
#include "engine/rendering/CCProgressTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "SpritePixels.h"
#include "TextureDrawing.h"
#include "engine/core/CCPoolManager.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCSpriteFrame.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx::test {
namespace {

const Rgba kClear = {0, 0, 0, 255};
const Rgba kLit = {255, 255, 255, 255};
constexpr double kPi = 3.14159265358979323846;

/// A segment in the sprite's unit square.
struct Segment {
  CCPoint a, b;
};

/// What a timer should show, in the sprite's unit square: whether a point
/// is shown, and the boundaries inside the square near which pixels are
/// not judged.
struct Expected {
  // Both coordinates run from 0 to 1, with v growing upwards. The function outlives the helper
  // that builds it, so it must hold its data by value.
  std::function<bool(double u, double v)> shown;
  // The outline of the square need not be listed, since expectPicture keeps clear of it by itself.
  std::vector<Segment> boundaries;
};

/// The wedge swept from 12 o'clock around `mid`, clockwise (or
/// counter-clockwise when reversed), `percent` of a full turn.
Expected wedge(CCPoint mid, double percent, bool reversed) {
  // At 25 % the sweep is a quarter turn, so the end ray points to 3 o'clock, or to 9 o'clock when
  // reversed, because side flips the horizontal direction alone.
  const double sweep = 2 * kPi * percent / 100;
  const double side = reversed ? -1 : 1;
  // A ray 3 long leaves the unit square from any midpoint in it, as the diagonal is only about
  // 1.41.
  const CCPoint end(mid.x + static_cast<float>(side * 3 * std::sin(sweep)),
                    mid.y + static_cast<float>(3 * std::cos(sweep)));
  Expected e;
  e.shown = [=](double u, double v) {
    // The arguments are swapped from the usual order, horizontal first, so the angle starts at 12
    // o'clock and grows clockwise. A point straight to the left gives -90 degrees, which becomes
    // 270 and is shown from 75 %; reversed, it gives 90 and is shown from 25 %.
    double angle = std::atan2(side * (u - mid.x), v - mid.y);
    if (angle < 0) angle += 2 * kPi;
    return angle <= sweep;
  };
  e.boundaries = {{mid, CCPoint(mid.x, mid.y + 3)}, {mid, end}};
  return e;
}

/// The union of rectangles {x0, y0, x1, y1}.
Expected rects(std::vector<std::array<double, 4>> list) {
  Expected e;
  // An empty list makes this false everywhere, which is how the tests say that a timer must show
  // nothing.
  e.shown = [=](double u, double v) {
    return std::any_of(list.begin(), list.end(), [&](const std::array<double, 4>& r) {
      return u >= r[0] && u <= r[2] && v >= r[1] && v <= r[3];
    });
  };
  for (const auto& r : list) {
    const CCPoint p[4] = {CCPoint(r[0], r[1]), CCPoint(r[2], r[1]), CCPoint(r[2], r[3]),
                          CCPoint(r[0], r[3])};
    for (int i = 0; i < 4; ++i) e.boundaries.push_back({p[i], p[(i + 1) % 4]});
  }
  return e;
}

// Projects the point on the line and clamps the result to the segment's ends. For the segment (0,
// 0) to (10, 0) and the point (13, 4), t is 1.3, clamped to 1, and the distance is 5. A segment of
// no length is treated as a point, which avoids dividing zero by zero.
double distanceToSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - ax) * dx + (y - ay) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

/// Timers are drawn centred at (128, 128), their sprite `scale` pixels a
/// point.
class CCProgressTimerTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    const std::vector<unsigned char> pixels(8 * 8 * 4, 255);
    m_solid = new CCTexture2D();
    ASSERT_TRUE(
        m_solid->initWithData(pixels.data(), kCCTexture2DPixelFormat_RGBA8888, 8, 8, CCSize(8, 8)));
  }
  void TearDown() override {
    // The pool goes first, because the timers and sprites waiting in it still refer to the
    // texture. The test's own reference follows, and the base fixture is torn down last.
    CCPoolManager::sharedPoolManager()->pop();
    m_solid->release();
    SpriteFixture::TearDown();
  }

  /// A timer over a solid white 8 x 8 sprite, drawn 200 x 200.
  CCProgressTimer* solidTimer() {
    CCProgressTimer* timer = CCProgressTimer::create(CCSprite::createWithTexture(m_solid));
    timer->setPosition(CCPoint(128, 128));
    // 8 points x 25 = 200 pixels, so the sprite covers 28 to 228 on both axes and leaves a clear
    // border whose pixels are judged too.
    timer->setScale(25);
    return timer;
  }

  /// Draws the timer alone and compares every pixel whose centre lies more
  /// than one pixel from a boundary with `texel` (the colour shown at a
  /// point of the unit square) or the clear colour. Returns the number of
  /// shown pixels judged.
  int expectPicture(CCProgressTimer* timer, const Expected& expected,
                    const std::function<Rgba(double u, double v)>& texel) {
    beginPixelFrame(kClear);
    timer->visit();
    const std::vector<Rgba> frame = readFrame();
    const CCSize size = timer->getContentSize();
    const double w = size.width * timer->getScaleX(), h = size.height * timer->getScaleY();
    const double left = 128 - w / 2, bottom = 128 - h / 2;
    auto toPixels = [&](const CCPoint& p) {
      return std::array<double, 2>{left + p.x * w, bottom + p.y * h};
    };
    int shown = 0;
    for (int py = 0; py < 256; ++py) {
      for (int px = 0; px < 256; ++px) {
        const double x = px + 0.5, y = py + 0.5;
        const bool inSquare = x > left && x < left + w && y > bottom && y < bottom + h;
        // Measured to the four edge lines extended without end, so pixels outside the square but
        // level with an edge are skipped as well.
        double nearest = std::min({std::fabs(x - left), std::fabs(x - left - w),
                                   std::fabs(y - bottom), std::fabs(y - bottom - h)});
        // Inner boundaries matter only inside the square. The rays of a wedge run far past it and
        // would otherwise exempt pixels that must be clear.
        if (inSquare) {
          for (const Segment& s : expected.boundaries) {
            const auto a = toPixels(s.a), b = toPixels(s.b);
            nearest = std::min(nearest, distanceToSegment(x, y, a[0], a[1], b[0], b[1]));
          }
        }
        if (nearest <= 1) continue;
        const double u = (x - left) / w, v = (y - bottom) / h;
        const bool lit = inSquare && expected.shown(u, v);
        // The texel function is called for shown pixels alone, so it receives coordinates strictly
        // between 0 and 1.
        const Rgba want = lit ? texel(u, v) : kClear;
        shown += lit;
        const Rgba& got = pixelAt(frame, px, py);
        if (got != want) {
          ADD_FAILURE() << "pixel (" << px << ", " << py << ") at (" << u << ", " << v << ") is "
                        << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << " not "
                        << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
          // Stops at the first wrong pixel to keep the log short. The count returned is then
          // partial, so a caller's minimum may fail along with it.
          return shown;
        }
      }
    }
    return shown;
  }
  int expectPicture(CCProgressTimer* timer, const Expected& expected) {
    return expectPicture(timer, expected, [](double, double) { return kLit; });
  }

  CCTexture2D* m_solid = nullptr;
};

// The midpoints include some on the top and left edges, where a ray can have no length inside the
// square. A new timer is made for each combination, so nothing carries over from the one before.
TEST_F(CCProgressTimerTest, RadialWedgesInBothDirections) {
  const CCPoint midpoints[] = {CCPoint(0.5f, 0.5f), CCPoint(0.3f, 0.7f), CCPoint(0.5f, 1),
                               CCPoint(0.3f, 1), CCPoint(0, 0.5f)};
  const float percents[] = {0, 25, 40, 50, 87.5f, 100};
  for (const CCPoint& mid : midpoints) {
    for (bool reversed : {false, true}) {
      for (float percent : percents) {
        SCOPED_TRACE(testing::Message() << "midpoint (" << mid.x << ", " << mid.y << "), "
                                        << percent << " %" << (reversed ? ", reversed" : ""));
        CCProgressTimer* timer = solidTimer();
        timer->setReverseProgress(reversed);
        timer->setMidpoint(mid);
        timer->setPercentage(percent);
        EXPECT_LE(timer->getVertexCount(), CCProgressTimer::kMaxVertices);
        const int shown = expectPicture(timer, wedge(mid, percent, reversed));
        if (percent == 100) {
          // A full turn lights nearly all of the 200 x 200 = 40000 pixels; only the outline and
          // the 12 o'clock seam go unjudged.
          EXPECT_GT(shown, 30000);
        }
      }
    }
  }
}

// The expected lengths are three plus the number of corners the sweep has passed: none at 0 %, one
// at 25 % and four at 100 %.
TEST_F(CCProgressTimerTest, RadialListSizes) {
  CCProgressTimer* timer = solidTimer();
  EXPECT_EQ(timer->getVertexCount(), 0) << "nothing before the first percentage";
  timer->setPercentage(25);
  EXPECT_EQ(timer->getVertexCount(), 4);
  timer->setPercentage(100);
  EXPECT_EQ(timer->getVertexCount(), 7);
  timer->setPercentage(0);
  EXPECT_EQ(timer->getVertexCount(), 3);
  timer->setPercentage(150);
  EXPECT_EQ(timer->getPercentage(), 100);
  // NaN fails every ordered comparison, so limiting the value to 0 to 100 by comparisons alone
  // could leave it in place; the timer must end at 0.
  timer->setPercentage(std::nanf(""));
  EXPECT_EQ(timer->getPercentage(), 0);
  timer->setMidpoint(CCPoint(1.5f, -0.2f));
  EXPECT_TRUE(timer->getMidpoint().equals(CCPoint(1, 0)));
}

TEST_F(CCProgressTimerTest, BarsGrowFromTheirMidpoint) {
  struct Case {
    CCPoint rate, mid;
    Expected expected;
  };
  // At 50 % the band is 0.5 long on an axis whose rate is 1 and full length where the rate is 0.
  // It is centred on the midpoint and pushed back inside the square if it sticks out: midpoint 0
  // would give -0.25 to 0.25 and becomes 0 to 0.5.
  const Case cases[] = {
      {CCPoint(1, 0), CCPoint(0, 0.5f), rects({{0, 0, 0.5, 1}})},
      {CCPoint(1, 0), CCPoint(0.5f, 0.5f), rects({{0.25, 0, 0.75, 1}})},
      {CCPoint(1, 0), CCPoint(1, 0.5f), rects({{0.5, 0, 1, 1}})},
      {CCPoint(0, 1), CCPoint(0.5f, 0), rects({{0, 0, 1, 0.5}})},
      {CCPoint(0, 1), CCPoint(0.5f, 0.5f), rects({{0, 0.25, 1, 0.75}})},
      {CCPoint(0, 1), CCPoint(0.5f, 1), rects({{0, 0.5, 1, 1}})},
      {CCPoint(1, 1), CCPoint(0, 0), rects({{0, 0, 0.5, 0.5}})},
      {CCPoint(1, 1), CCPoint(0.5f, 0.5f), rects({{0.25, 0.25, 0.75, 0.75}})},
      {CCPoint(1, 1), CCPoint(1, 1), rects({{0.5, 0.5, 1, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate (" << c.rate.x << ", " << c.rate.y << "), midpoint ("
                                    << c.mid.x << ", " << c.mid.y << ")");
    CCProgressTimer* timer = solidTimer();
    timer->setType(kCCProgressTimerTypeBar);
    timer->setBarChangeRate(c.rate);
    timer->setMidpoint(c.mid);
    timer->setPercentage(50);
    // The smallest case is a quarter of the square, 100 x 100 pixels, of which about 9600 are
    // judged.
    EXPECT_GT(expectPicture(timer, c.expected), 8000);
  }
}

TEST_F(CCProgressTimerTest, AReversedBarShowsWhatLiesBesideTheBand) {
  CCProgressTimer* timer = solidTimer();
  timer->setType(kCCProgressTimerTypeBar);
  timer->setBarChangeRate(CCPoint(1, 0));
  timer->setReverseProgress(true);
  timer->setPercentage(50);
  // Two strips of four vertices, one on either side of the hidden band.
  EXPECT_EQ(timer->getVertexCount(), 8);
  EXPECT_GT(expectPicture(timer, rects({{0, 0, 0.25, 1}, {0.75, 0, 1, 1}})), 15000);
  // The band now fills the square, so nothing is left beside it.
  timer->setPercentage(100);
  expectPicture(timer, rects({}));
}

// A timer on show, turned the other way through either setter, shows its
// percentage in the new direction at once. At 25 % both radial lists cover
// one corner: the same length, the corner of another side.
TEST_F(CCProgressTimerTest, ADirectionChangeRedrawsTheTimerAtItsPercentage) {
  for (const bool throughProgress : {false, true}) {
    SCOPED_TRACE(throughProgress ? "setReverseProgress" : "setReverseDirection");
    auto turn = [&](CCProgressTimer* timer, bool reverse) {
      if (throughProgress) {
        timer->setReverseProgress(reverse);
      } else {
        timer->setReverseDirection(reverse);
      }
      EXPECT_EQ(timer->isReverseDirection(), reverse);
    };

    CCProgressTimer* radial = solidTimer();
    radial->setPercentage(25);
    // Turns there and back, so the second pass checks that the forward list is restored. The count
    // is 4 both ways, and only the picture can tell the directions apart.
    for (const bool reverse : {true, false}) {
      turn(radial, reverse);
      EXPECT_EQ(radial->getVertexCount(), 4);
      EXPECT_GT(expectPicture(radial, wedge(CCPoint(0.5f, 0.5f), 25, reverse)), 8000);
    }

    CCProgressTimer* bar = solidTimer();
    bar->setType(kCCProgressTimerTypeBar);
    bar->setBarChangeRate(CCPoint(1, 0));
    // 60 % around the centre is 0.5 - 0.3 to 0.5 + 0.3, which gives the 0.2 and 0.8 in both
    // pictures below.
    bar->setPercentage(60);
    turn(bar, true);
    EXPECT_EQ(bar->getVertexCount(), 8);
    EXPECT_GT(expectPicture(bar, rects({{0, 0, 0.2, 1}, {0.8, 0, 1, 1}})), 8000);
    turn(bar, false);
    EXPECT_EQ(bar->getVertexCount(), 4);
    EXPECT_GT(expectPicture(bar, rects({{0.2, 0, 0.8, 1}})), 8000);
  }
}

// A timer that shows nothing yet (no percentage set, or its type changed)
// still shows nothing after a turn; the next percentage draws it in the
// direction set.
TEST_F(CCProgressTimerTest, ADirectionChangeLeavesAnEmptyTimerEmpty) {
  CCProgressTimer* fresh = solidTimer();
  fresh->setType(kCCProgressTimerTypeBar);
  fresh->setBarChangeRate(CCPoint(1, 0));
  fresh->setReverseDirection(true);
  EXPECT_EQ(fresh->getVertexCount(), 0);
  expectPicture(fresh, rects({}));
  fresh->setPercentage(50);
  EXPECT_GT(expectPicture(fresh, rects({{0, 0, 0.25, 1}, {0.75, 0, 1, 1}})), 8000);

  CCProgressTimer* retyped = solidTimer();
  retyped->setPercentage(40);
  retyped->setType(kCCProgressTimerTypeBar);
  // Going back to the first type does not bring the old list back: the timer stays empty although
  // it was given 40 % before.
  retyped->setType(kCCProgressTimerTypeRadial);
  retyped->setReverseDirection(true);
  EXPECT_EQ(retyped->getVertexCount(), 0);
  expectPicture(retyped, rects({}));
  // Differs from the 40 % set earlier on purpose, since setting an unchanged percentage does not
  // rebuild the list.
  retyped->setPercentage(60);
  EXPECT_GT(expectPicture(retyped, wedge(CCPoint(0.5f, 0.5f), 60, true)), 8000);
}

TEST_F(CCProgressTimerTest, ANewMidpointMovesTheWholeFan) {
  CCProgressTimer* timer = solidTimer();
  timer->setPercentage(25);
  ASSERT_EQ(timer->getVertexCount(), 4);
  timer->setMidpoint(CCPoint(0.3f, 0.4f));
  // From (0.3, 0.4) the 72 degree ray passes the upper right corner, which lies at about 49
  // degrees, and meets the right edge. One corner is covered as before, so the length stays 4
  // while the centre and the start must both have moved.
  timer->setPercentage(20);
  ASSERT_EQ(timer->getVertexCount(), 4) << "the same corners are covered";
  expectPicture(timer, wedge(CCPoint(0.3f, 0.4f), 20, false));
}

TEST_F(CCProgressTimerTest, ATypeChangeShowsAtTheNextPercentage) {
  CCProgressTimer* timer = solidTimer();
  timer->setPercentage(50);
  timer->setType(kCCProgressTimerTypeBar);
  timer->setBarChangeRate(CCPoint(1, 0));
  // The percentage is already 50, so this call builds nothing and the timer stays blank. Going to
  // 51 and back forces the list to be built for the bar.
  timer->setPercentage(50);
  expectPicture(timer, rects({}));
  timer->setPercentage(51);
  timer->setPercentage(50);
  expectPicture(timer, rects({{0.25, 0, 0.75, 1}}));
}

TEST_F(CCProgressTimerTest, ColourAndOpacityAreTheSpritesOnEveryVertex) {
  CCProgressTimer* timer = solidTimer();
  timer->setPercentage(100);
  timer->setColor(ccc3(255, 0, 0));
  EXPECT_EQ(timer->getColor().g, 0);
  EXPECT_EQ(timer->getSprite()->getColor().g, 0);
  expectPicture(timer, wedge(CCPoint(0.5f, 0.5f), 100, false),
                [](double, double) { return Rgba{255, 0, 0, 255}; });
  // At zero opacity blending leaves the cleared frame as it was, so the expected picture is empty
  // although the vertices are still there.
  timer->setOpacity(0);
  EXPECT_EQ(timer->getOpacity(), 0);
  expectPicture(timer, rects({}));
}

TEST_F(CCProgressTimerTest, NoSpriteDrawsNothing) {
  EXPECT_EQ(CCProgressTimer::create(nullptr), nullptr);
  CCProgressTimer* timer = solidTimer();
  CCSprite* sprite = timer->getSprite();
  // Keeps the sprite alive for the count below. The pool, the timer and the test each hold a
  // reference, and dropping the sprite from the timer leaves two.
  sprite->retain();
  timer->setPercentage(50);
  timer->setSprite(nullptr);
  EXPECT_EQ(timer->getSprite(), nullptr);
  EXPECT_EQ(sprite->retainCount(), 2u) << "the pool's and the test's";
  sprite->release();
  EXPECT_EQ(timer->getVertexCount(), 0);
  // These setters must cope with having no sprite to pass their values to, and must not build any
  // vertices.
  timer->setPercentage(70);
  timer->setColor(ccc3(1, 2, 3));
  timer->setOpacity(10);
  EXPECT_EQ(timer->getVertexCount(), 0);
  expectPicture(timer, rects({}));
}

// The rect (4, 6, 10, 8) of the sheet, stored turned clockwise: point (i, j)
// of the picture shows texel (4 + j, 6 + i).
TEST_F(CCProgressTimerTest, ARotatedFrameShowsTheRightPartOfThePicture) {
  CCTexture2D* sheet = CCTextureCache::sharedTextureCache()->addImage("sheet.png");
  // Nearest filtering makes a texel a solid 16 x 16 block at this scale, which the exact colour
  // comparison needs.
  sheet->setAliasTexParameters();
  CCSprite* sprite = CCSprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(
      sheet, CCRect(4, 6, 10, 8), true, CCPointZero, CCSize(10, 8)));
  auto texel = [](double u, double v) {
    // Truncation picks the texel: u = 0.25 and v = 0.5 give i = 2 and j = 4, so the sheet's texel
    // (8, 8) is expected.
    const int i = static_cast<int>(u * 10), j = static_cast<int>(v * 8);
    return sheetTexel(4 + j, 6 + i);
  };
  for (bool bar : {false, true}) {
    SCOPED_TRACE(bar ? "bar" : "radial");
    CCProgressTimer* timer = CCProgressTimer::create(sprite);
    timer->setPosition(CCPoint(128, 128));
    timer->setScale(16);
    timer->setMidpoint(CCPoint(0.4f, 0.6f));
    if (bar) {
      timer->setType(kCCProgressTimerTypeBar);
      timer->setBarChangeRate(CCPoint(1, 0));
    }
    timer->setPercentage(62.5f);
    // Half of 62.5 % is 0.3125, so the bar runs from 0.0875 to 0.7125, entirely inside the square
    // and not shifted.
    const Expected expected = bar ? rects({{0.4 - 0.3125, 0, 0.4 + 0.3125, 1}})
                                  : wedge(CCPoint(0.4f, 0.6f), 62.5, false);
    EXPECT_GT(expectPicture(timer, expected, texel), 5000);
  }
}

}  // namespace
}  // namespace gx::test
