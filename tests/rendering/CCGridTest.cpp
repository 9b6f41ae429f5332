/*
 * Draws a coloured square through a 3D grid or a tiled grid, reads the window back and judges its
 * pixels against texturePointAt, which turns a window point into the texture position the mesh
 * should show there. Pixels near edges, where filtering blends, are left out, and minimum counts
 * keep a picture test from passing on nothing. The other tests call the grid classes directly and
 * use logOf to tie a refused size, coordinate or texture to the message it prints. In the picture
 * tests the grid is set and made active before the frame begins, and the frame is read after the
 * visit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PixelTextures.h"
#include "QuadDrawing.h"
#include "SpriteFixture.h"
#include "SpritePixels.h"
#include "TextureDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/core/ccFrameStatistics.h"
#include "engine/rendering/CCGrid3D.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTiledGrid3D.h"

namespace gx::test {
namespace {

const Rgba kRed = {255, 0, 0, 255};
const Rgba kBackground = {0, 0, 0, 255};
// The square drawn through the grids, in window points (one point is one
// pixel of the 256 x 256 window and of the grid's texture).
constexpr float kLeft = 100, kBottom = 120, kWidth = 40, kHeight = 30;

class CCGridTest : public SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  }

  // Runs the call at once and returns what it printed to standard output, which therefore does not
  // reach the console. GoogleTest allows one capture at a time, so the call must not use logOf
  // itself.
  static std::string logOf(const std::function<void()>& call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
  }
};

// Where the drawing of a grid puts what was captured at texture pixel q: a
// mesh vertex at (x, y) shows the texture at (x, y) (the 3D grid doubles
// both its positions and its texture coordinates, so its mesh reaches
// twice as far, where the texture's clamped edge shows), and that vertex
// is scaled by s, moved by (0, -t) and turned 45 degrees anticlockwise.
// Inverted here: the texture position seen at window point p, or false
// where no mesh covers p.
bool texturePointAt(double px, double py, double meshScale, double* qx, double* qy) {
  const float window = 256;
  const double root = 0.7071067811865476;
  const double widen = static_cast<double>(1.1f);
  // With no eye offset, t is 256 x 0.7071 x 1.1 = 199.12 and s is 2 x 0.7071 x 1.1 = 1.556. The
  // products are formed in double and then rounded to float.
  const double t = static_cast<float>(static_cast<double>(window - 0.5f * 0) * root * widen);
  const double s = static_cast<float>(static_cast<double>(window / window + 1.0f) * root * widen);
  // Undo the turn, the move and the scale.
  const double ux = px * root + py * root;
  // The inverse of the 45 degree turn is its transpose. The window's centre (128, 128) gives ux =
  // 181.02 and uy = 0, so mx = 181.02 / 1.556 = 116.4 and my = 199.12 / 1.556 = 128, a point
  // inside the red square.
  const double uy = -px * root + py * root;
  const double mx = ux / s;
  const double my = (uy + t) / s;
  // The mesh reaches 256 texture pixels for a scale of 1 and 512 for a scale of 2. Positions past
  // 256 are still reported as covered, since the clamped edge is drawn there.
  const double extent = 256 * meshScale;
  if (mx < 0 || my < 0 || mx > extent || my > extent) return false;
  *qx = mx;
  *qy = my;
  return true;
}

// Runs both grid kinds on a plain node and on the sprite itself, so a grid must work whether its
// owner draws or only its child does. No vertex is moved, which leaves the fixed placement as the
// one thing that shifts the picture.
TEST_F(CCGridTest, AnUnmovedMeshDrawsTheCaptureWhereTheFixedPlacementPutsIt) {
  struct Case {
    const char* name;
    std::function<CCGridBase*()> make;
    double meshScale;
  } const cases[] = {
      {"3D grid", [] { return CCGrid3D::create(CCSize(4, 4)); }, 2},
      {"tiled grid", [] { return CCTiledGrid3D::create(CCSize(4, 4)); }, 1},
  };
  for (const Case& c : cases)
    for (const bool spriteTarget : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (spriteTarget ? " on a sprite" : " on a node"));
      // A node holding the square, or the square's sprite itself.
      CCNode* node =
          solidSprite(kLeft, kBottom, static_cast<int>(kWidth), static_cast<int>(kHeight), kRed);
      if (!spriteTarget) {
        CCNode* parent = CCNode::create();
        parent->addChild(node);
        node = parent;
      }
      CCGridBase* grid = c.make();
      ASSERT_NE(grid, nullptr);
      node->setGrid(grid);
      grid->setActive(true);
      beginPixelFrame(kBackground);
      CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
      // Read after the frame has begun, so that the difference covers the visit alone.
      const unsigned int drawsBefore = ccDrawCallCount;
      node->visit();
      EXPECT_EQ(ccDrawCallCount - drawsBefore, 2u) << "the sprite, then the mesh";
      const std::vector<Rgba> frame = readFrame();

      int checked = 0, red = 0, wrong = 0;
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          double qx = 0, qy = 0;
          if (!texturePointAt(x + 0.5, y + 0.5, c.meshScale, &qx, &qy)) {
            // Outside the mesh, apart from its rasterised edge.
            double ex = 0, ey = 0;
            if (texturePointAt(x + 0.5 + 1.5, y + 0.5, c.meshScale, &ex, &ey) ||
                texturePointAt(x + 0.5 - 1.5, y + 0.5, c.meshScale, &ex, &ey) ||
                texturePointAt(x + 0.5, y + 0.5 + 1.5, c.meshScale, &ex, &ey) ||
                texturePointAt(x + 0.5, y + 0.5 - 1.5, c.meshScale, &ex, &ey)) {
              continue;
            }
            wrong += !colorNear(pixelAt(frame, x, y), kBackground, 0);
            ++checked;
            continue;
          }
          // Linear filtering blends the texels within one texel of a sample,
          // and a window pixel spans 1 / s < 1 texel: skip 1.5 texels about
          // the square's edges.
          auto near = [](double v, double edge) { return std::fabs(v - edge) < 1.5; };
          // Each test looks at one coordinate, so it skips whole bands along the extended edge
          // lines and not just the outline: a sample at (100.5, 10) is left out although it is far
          // from the square.
          if (near(qx, kLeft) || near(qx, kLeft + kWidth) || near(qy, kBottom) ||
              near(qy, kBottom + kHeight)) {
            continue;
          }
          const bool inside =
              qx > kLeft && qx < kLeft + kWidth && qy > kBottom && qy < kBottom + kHeight;
          const Rgba expected = inside ? kRed : kBackground;
          const testing::AssertionResult same = colorNear(pixelAt(frame, x, y), expected, 1);
          // The short circuit raises the count on mismatches alone. All of them are counted, but
          // only the first three are printed, so a wholly wrong picture does not flood the log.
          if (!same && ++wrong <= 3)
            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << same.message();
          red += inside;
          ++checked;
        }
      }
      EXPECT_EQ(wrong, 0);
      // The judged part of the square is 37 x 27 texels, and a texel covers s x s = 2.42 window
      // pixels, so about 2400 pixels are expected. Both minimums are loose: they catch a loop that
      // skipped nearly everything.
      EXPECT_GT(red, 600) << "the square shows";
      EXPECT_GT(checked, 20000);
    }
}

// The largest accepted sizes both come to 65536 vertices, as many as a 16-bit index can tell
// apart: 256 x 256 corners for 255 x 255 cells, and 4 x 128 x 128 for separate tiles. One more
// column exceeds that. The fractional, NaN and 1e9 sizes need checking as floats, because
// converting NaN to an integer is undefined and a product such as 1e18 overflows 32 bits.
TEST_F(CCGridTest, GridSizesOutsideTheMeshLimitsAreRefused) {
  struct Case {
    bool tiled;
    CCSize size;
    bool accepted;
  } const cases[] = {
      {false, CCSize(1, 1), true},       {false, CCSize(255, 255), true},
      {false, CCSize(256, 255), false},  {false, CCSize(0, 4), false},
      {false, CCSize(4, -1), false},     {false, CCSize(2.5f, 2), false},
      {false, CCSize(NAN, 2), false},    {true, CCSize(128, 128), true},
      {true, CCSize(129, 128), false},   {true, CCSize(3, 0), false},
      {true, CCSize(1e9f, 1e9f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.tiled ? "tiled " : "3D ") << c.size.width << " x " << c.size.height);
    CCGridBase* grid = nullptr;
    const std::string log = logOf([&] {
      // The two classes are cast to their common base because a conditional expression needs one
      // type for both arms.
      grid = c.tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(c.size))
                     : static_cast<CCGridBase*>(CCGrid3D::create(c.size));
    });
    EXPECT_EQ(grid != nullptr, c.accepted);
    // Checked in both directions: a refusal must print the message and an accepted size must not.
    EXPECT_EQ(log.find("GX: CCGridBase") != std::string::npos, !c.accepted);
  }
}

TEST_F(CCGridTest, AccessorsOutsideTheGridAreRefusedAndReuseFoldsTheMesh) {
  CCGrid3D* grid = CCGrid3D::create(CCSize(2, 3));
  ASSERT_NE(grid, nullptr);
  // Corners are counted inclusively: a grid of 2 x 3 cells has columns 0 to 2 and rows 0 to 3, so
  // (2, 3) is the last valid corner and (3, 0) is already outside.
  const ccVertex3F corner = grid->vertex(CCPoint(2, 3));
  EXPECT_EQ(corner.x, grid->originalVertex(CCPoint(2, 3)).x);
  // The value -0.5 would become 0 if it were truncated before the range check, and NaN fails every
  // ordered comparison, so a check written only as "too small or too large" would let it through.
  for (const CCPoint& outside : {CCPoint(3, 0), CCPoint(2, 4), CCPoint(-1, 0), CCPoint(0, -0.5f),
                                 CCPoint(1e9f, 0), CCPoint(NAN, 0)}) {
    SCOPED_TRACE(testing::Message() << outside.x << ", " << outside.y);
    EXPECT_NE(logOf([&] {
                grid->setVertex(outside, {7, 7, 7});
              }).find("GX: CCGrid3D::setVertex"),
              std::string::npos);
    // Starts at 1 so that the zero expected below can only come from the refused read.
    ccVertex3F got{1, 1, 1};
    EXPECT_NE(logOf([&] { got = grid->vertex(outside); }).find("GX: "), std::string::npos);
    EXPECT_EQ(got.x, 0);
  }

  grid->setVertex(CCPoint(1, 1), {5, 6, 7});
  grid->reuse();
  EXPECT_NE(grid->originalVertex(CCPoint(1, 1)).x, 5) << "reuse count 0 keeps the original";
  // A count of 2 allows two folds. The first copies the current z of 7 into the original mesh, the
  // second copies 8, and by the third the count is used up, so the 9 stays out of the original.
  grid->setReuseGrid(2);
  grid->reuse();
  EXPECT_EQ(grid->originalVertex(CCPoint(1, 1)).z, 7);
  grid->setVertex(CCPoint(1, 1), {8, 8, 8});
  grid->reuse();
  grid->setVertex(CCPoint(1, 1), {9, 9, 9});
  grid->reuse();
  EXPECT_EQ(grid->originalVertex(CCPoint(1, 1)).z, 8) << "the third reuse does nothing";

  CCTiledGrid3D* tiles = CCTiledGrid3D::create(CCSize(2, 2));
  ASSERT_NE(tiles, nullptr);
  const ccQuad3 last = tiles->tile(CCPoint(1, 1));
  // Tile (1, 1) is in the second column, so its right edge lies two steps from the left side.
  EXPECT_EQ(last.tr.x, tiles->getStep().x * 2);
  // Tiles are counted exclusively, unlike the corners above: with 2 x 2 tiles the valid indices
  // are 0 and 1, so 2 is refused on either axis.
  for (const CCPoint& outside : {CCPoint(2, 0), CCPoint(1, 2), CCPoint(-1, 1)}) {
    EXPECT_NE(logOf([&] { tiles->setTile(outside, ccQuad3{}); }).find("GX: CCTiledGrid3D"),
              std::string::npos);
    EXPECT_NE(logOf([&] { tiles->originalTile(outside); }).find("GX: "), std::string::npos);
  }
}

TEST_F(CCGridTest, ATextureThatCannotBeDrawnIntoFailsTheGrid) {
  std::vector<unsigned char> alpha(64 * 64, 0);
  // The test owns this reference and gives it up below, once the failed creation no longer needs
  // the texture.
  auto* texture = new CCTexture2D();
  ASSERT_TRUE(
      texture->initWithData(alpha.data(), kCCTexture2DPixelFormat_A8, 64, 64, CCSize(64, 64)));
  CCGrid3D* grid = nullptr;
  const std::string log = logOf([&] { grid = CCGrid3D::create(CCSize(2, 2), texture, false); });
  EXPECT_EQ(grid, nullptr);
  EXPECT_NE(log.find("GX: CCGrabber"), std::string::npos);
  texture->release();
  EXPECT_EQ(logOf([&] { grid = CCGrid3D::create(CCSize(2, 2), nullptr, false); }).empty(), false);
  EXPECT_EQ(grid, nullptr);
}

// The captured node may end with anything drawn additively (a sun of
// particles): the grid still lays its capture over the background as a
// sprite would, so a green panel stays green over red.
TEST_F(CCGridTest, TheMeshIsBlendedNormallyWhateverTheNodeDrewLast) {
  // The two colours are chosen to tell the blend modes apart. Laid normally, the opaque panel
  // stays (30, 200, 30); added to the backdrop it would come out as (230, 230, 60), far beyond the
  // tolerance of 1.
  const Rgba kPanel = {30, 200, 30, 255};
  const Rgba kBackdrop = {200, 30, 30, 255};
  for (const bool tiled : {false, true})
    for (const bool additiveLast : {false, true}) {
      SCOPED_TRACE(testing::Message() << (tiled ? "tiled grid" : "3D grid")
                                      << (additiveLast ? ", additive sprite last" : ", normal"));
      CCNode* node = CCNode::create();
      node->addChild(solidSprite(kLeft, kBottom, static_cast<int>(kWidth),
                                 static_cast<int>(kHeight), kPanel));
      // Added after the panel, so it is drawn after it, and its blend function is the last one the
      // node's drawing uses before the mesh.
      CCSprite* sun = solidSprite(20, 20, 10, 10, {250, 250, 100, 255});
      if (additiveLast) sun->setBlendFunc({GL_SRC_ALPHA, GL_ONE});
      node->addChild(sun);
      CCGridBase* grid = tiled ? static_cast<CCGridBase*>(CCTiledGrid3D::create(CCSize(4, 4)))
                               : CCGrid3D::create(CCSize(4, 4));
      ASSERT_NE(grid, nullptr);
      node->setGrid(grid);
      grid->setActive(true);
      beginPixelFrame(kBackdrop);
      CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
      node->visit();
      const std::vector<Rgba> frame = readFrame();

      int panel = 0, backdrop = 0, wrong = 0;
      for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
          double qx = 0, qy = 0;
          if (!texturePointAt(x + 0.5, y + 0.5, tiled ? 1 : 2, &qx, &qy)) continue;
          // Away from the edges linear filtering blends (see above).
          const bool inPanel = qx > kLeft + 1.5 && qx < kLeft + kWidth - 1.5 &&
                               qy > kBottom + 1.5 && qy < kBottom + kHeight - 1.5;
          // The sun covers 20 to 30 on both axes of the texture, and 1.5 texels of margin make
          // that 31.5. Requiring one coordinate beyond it drops the whole lower left corner, which
          // is simpler than testing the sun's outline.
          const bool clearOfBoth = (qx < kLeft - 1.5 || qx > kLeft + kWidth + 1.5 ||
                                    qy < kBottom - 1.5 || qy > kBottom + kHeight + 1.5) &&
                                   (qx > 31.5 || qy > 31.5) && qx < 250 && qy < 250;
          if (!inPanel && !clearOfBoth) continue;
          // Where the node drew nothing the backdrop must show through unchanged, so the capture
          // has to be transparent there and not merely dark.
          const Rgba expected = inPanel ? kPanel : kBackdrop;
          const testing::AssertionResult same = colorNear(pixelAt(frame, x, y), expected, 1);
          if (!same && ++wrong <= 3)
            ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << same.message();
          (inPanel ? panel : backdrop) += 1;
        }
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(panel, 600);
      EXPECT_GT(backdrop, 10000);
    }
}

}  // namespace
}  // namespace gx::test
