// Colour and gradient layers drawn on the offscreen context and read back.
#include "engine/nodes/CCLayerColor.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/DirectorTest.h"
#include "engine/nodes/CCLayerGradient.h"

namespace gx::test {
namespace {

constexpr int kW = 256;  // the director test window
constexpr int kH = 128;

// Every case's colours go through 8-bit framebuffer channels: a correctly
// interpolated value is within half a step of the exact one, so one step
// of difference is the most rounding can give.
constexpr int kTolerance = 1;

class CCLayerColorTest : public DirectorTest {
 protected:
  void SetUp() override {
    DirectorTest::SetUp();
    director->setProjection(kCCDirectorProjection2D);
    director->setDepthTest(false);
  }

  // Clears, draws the layer and reads the pixel at (x, y).
  static Rgba drawAndRead(CCLayerColor* layer, int x, int y) {
    glClear(GL_COLOR_BUFFER_BIT);
    layer->visit();
    return readPixel(x, y);
  }
};

::testing::AssertionResult near(const Rgba& actual, const double (&expected)[4]) {
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(actual[i] - expected[i]) > kTolerance) {
      return ::testing::AssertionFailure()
             << "got (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ", "
             << int(actual[3]) << "), expected (" << expected[0] << ", " << expected[1] << ", "
             << expected[2] << ", " << expected[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(CCLayerColorTest, AColourLayerKeepsItsCornersColourAndBlend) {
  CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 128), 100, 50);
  ASSERT_NE(layer, nullptr);
  const ccVertex2F expectedCorners[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(layer->getSquareVertices()[i].x, expectedCorners[i].x);
    EXPECT_EQ(layer->getSquareVertices()[i].y, expectedCorners[i].y);
    EXPECT_EQ(layer->getSquareColors()[i].r, 1.0f);
    EXPECT_EQ(layer->getSquareColors()[i].g, 0.0f);
    EXPECT_FLOAT_EQ(layer->getSquareColors()[i].a, 128 / 255.0f);
  }
  EXPECT_EQ(layer->getBlendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(layer->getBlendFunc().dst, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
  layer->changeWidth(200);
  EXPECT_EQ(layer->getContentSize().width, 200);
  EXPECT_EQ(layer->getContentSize().height, 50);
  EXPECT_EQ(layer->getSquareVertices()[1].x, 200);
  EXPECT_EQ(layer->getSquareVertices()[3].x, 200);
  EXPECT_EQ(layer->getSquareVertices()[3].y, 50);
  layer->setOpacityModifyRGB(true);
  EXPECT_FALSE(layer->isOpacityModifyRGB());

  CCLayerColor* whole = CCLayerColor::create(ccc4(1, 2, 3, 4));
  EXPECT_EQ(whole->getContentSize().width, kW);
  EXPECT_EQ(whole->getContentSize().height, kH);
}

// A pixel's place in the layer: fx, fy from 0 at the left and bottom edges
// to 1 at the right and top edges, taken at the pixel's centre.
struct Place {
  double fx, fy;
};

struct PixelCase {
  const char* name;
  std::function<CCLayerColor*()> make;
  int width, height;  // the drawn area in pixels, from the origin
  // The expected colour inside the area, from the gradient's arithmetic.
  std::function<void(Place, double (&)[4])> expected;
};

// Start (255, 0, 0, 255) and end (0, 0, 255, 51), linear in t between them:
// t = 1 is the start colour, t = 0 the end colour.
void gradientAt(double t, double opacity, double (&out)[4]) {
  out[0] = 255 * t;
  out[1] = 0;
  out[2] = 255 * (1 - t);
  out[3] = (51 + (255 - 51) * t) * opacity;
}

CCLayerGradient* gradient(const CCPoint& vector) {
  CCLayerGradient* layer = CCLayerGradient::create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 51), vector);
  layer->setBlendFunc({GL_ONE, GL_ZERO});  // the framebuffer takes the colours as they are
  return layer;
}

TEST_F(CCLayerColorTest, CornersAndCentreReadBackWithAlpha) {
  // The uncompressed vertical gradient runs from t = (c - 1) / 2c at the
  // bottom to (c + 1) / 2c at the top, c = sqrt 2.
  const double c = std::sqrt(2.0);
  const double low = (c - 1) / (2 * c);
  const double high = (c + 1) / (2 * c);
  const PixelCase cases[] = {
      {"colour layer, colours as they are",
       [] {
         CCLayerColor* layer = CCLayerColor::create(ccc4(255, 0, 0, 128), 100, 50);
         layer->setBlendFunc({GL_ONE, GL_ZERO});
         return layer;
       },
       100, 50, [](Place, double(&out)[4]) { out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 128; }},
      // Over the opaque black the director clears to: colour x alpha, and
      // alpha x alpha + 1 x (1 - alpha).
      {"colour layer, blended over black",
       [] { return CCLayerColor::create(ccc4(255, 0, 0, 128), 100, 50); }, 100, 50,
       [](Place, double(&out)[4]) {
         const double a = 128 / 255.0;
         out[0] = 255 * a, out[1] = 0, out[2] = 0, out[3] = 255 * (a * a + (1 - a));
       }},
      {"gradient down, compressed", [] { return gradient(CCPoint(0, -1)); }, kW, kH,
       [](Place p, double(&out)[4]) { gradientAt(p.fy, 1, out); }},
      {"gradient down, not compressed",
       [] {
         CCLayerGradient* layer = gradient(CCPoint(0, -1));
         layer->setCompressedInterpolation(false);
         return layer;
       },
       kW, kH, [=](Place p, double(&out)[4]) { gradientAt(low + (high - low) * p.fy, 1, out); }},
      {"gradient up and right, compressed", [] { return gradient(CCPoint(1, 1)); }, kW, kH,
       [](Place p, double(&out)[4]) { gradientAt(1 - (p.fx + p.fy) / 2, 1, out); }},
      {"gradient along no direction", [] { return gradient(CCPoint(0, 0)); }, kW, kH,
       [](Place, double(&out)[4]) { out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255; }},
      {"gradient at half opacity",
       [] {
         CCLayerGradient* layer = gradient(CCPoint(0, -1));
         layer->setOpacity(128);
         return layer;
       },
       kW, kH, [](Place p, double(&out)[4]) { gradientAt(p.fy, 128 / 255.0, out); }},
      {"gradient to the right, half as wide",
       [] {
         CCLayerGradient* layer = gradient(CCPoint(1, 0));
         layer->changeWidth(kW / 2);
         return layer;
       },
       kW / 2, kH, [](Place p, double(&out)[4]) { gradientAt(1 - p.fx, 1, out); }},
      {"gradient down, half as high",
       [] {
         CCLayerGradient* layer = gradient(CCPoint(0, -1));
         layer->changeHeight(kH / 2);
         return layer;
       },
       kW, kH / 2, [](Place p, double(&out)[4]) { gradientAt(p.fy, 1, out); }},
  };
  for (const PixelCase& test : cases) {
    SCOPED_TRACE(test.name);
    if (std::string(test.name) == "colour layer, blended over black") {
      glClearColor(0, 0, 0, 1);
    } else {
      glClearColor(0, 0, 0, 0);
    }
    CCLayerColor* layer = test.make();
    const int w = test.width;
    const int h = test.height;
    const int points[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 2}};
    for (const auto& point : points) {
      SCOPED_TRACE(::testing::Message() << "pixel (" << point[0] << ", " << point[1] << ")");
      double expected[4];
      test.expected({(point[0] + 0.5) / w, (point[1] + 0.5) / h}, expected);
      EXPECT_TRUE(near(drawAndRead(layer, point[0], point[1]), expected));
    }
    // Nothing beyond the layer's edges.
    glClearColor(0, 0, 0, 0);
    if (w < kW) {
      EXPECT_EQ(drawAndRead(layer, w, 0), Rgba({0, 0, 0, 0}));
    }
    if (h < kH) {
      EXPECT_EQ(drawAndRead(layer, 0, h), Rgba({0, 0, 0, 0}));
    }
  }
}

TEST_F(CCLayerColorTest, TheGradientsStartColourIsTheLayersColour) {
  CCLayerGradient* layer = CCLayerGradient::create(ccc4(10, 20, 30, 40), ccc4(50, 60, 70, 80));
  EXPECT_EQ(layer->getOpacity(), 255);
  EXPECT_EQ(layer->getStartOpacity(), 40);
  EXPECT_EQ(layer->getEndOpacity(), 80);
  EXPECT_TRUE(layer->isCompressedInterpolation());
  EXPECT_EQ(layer->getVector().y, -1);
  layer->setStartColor({1, 2, 3});
  EXPECT_EQ(layer->getColor().r, 1);
  layer->setColor({4, 5, 6});
  EXPECT_EQ(layer->getStartColor().b, 6);
  // With the default vector, compressed, the top edge (corners 2 and 3) has
  // exactly the start colour and the bottom edge the end colour.
  EXPECT_FLOAT_EQ(layer->getSquareColors()[2].r, 4 / 255.0f);
  EXPECT_FLOAT_EQ(layer->getSquareColors()[3].a, 40 / 255.0f);
  EXPECT_FLOAT_EQ(layer->getSquareColors()[0].g, 60 / 255.0f);
  EXPECT_FLOAT_EQ(layer->getSquareColors()[1].a, 80 / 255.0f);
}

}  // namespace
}  // namespace gx::test
