#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LabelFixture.h"
#include "ParticleDrawing.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCLabelTTF.h"
#include "engine/platform/linux/FreeTypeFont.h"
#include "engine/platform/linux/TextRasterizer.h"
#include "engine/rendering/GLCalls.h"

namespace gx::test {
namespace {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The box of the pixels that show ink (any colour channel above 0).
struct InkBox {
  int left = 256, bottom = 256, right = -1, top = -1;
  bool any() const { return right >= 0; }
};

InkBox inkOf(const std::vector<Rgba>& frame) {
  InkBox box;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const Rgba& p = frame[y * 256 + x];
      if (p[0] || p[1] || p[2]) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.bottom = std::min(box.bottom, y);
        box.top = std::max(box.top, y);
      }
    }
  }
  return box;
}

TextExtent measured(const char* text, float size) {
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::create(kDejaVuSans, size);
  return measureTextLines(text, *font, TextExtent{1e6f, 1e6f});
}

class CCLabelTTFTest : public LabelTest {
 protected:
  void SetUp() override {
    LabelTest::SetUp();
    useView(256, 256);
  }
};

TEST_F(CCLabelTTFTest, GlyphInkLiesInsideTheMeasuredBox) {
  CCLabelTTF* label = CCLabelTTF::create("Hig", kDejaVuSans, 32);
  const TextExtent extent = measured("Hig", 32);
  EXPECT_EQ(label->getContentSize().width, static_cast<int>(extent.width));
  EXPECT_EQ(label->getContentSize().height, static_cast<int>(extent.height));
  label->setAnchorPoint(CCPoint(0, 0));
  label->setPosition(CCPoint(20, 30));
  const InkBox ink = inkOf(drawFrame(label));
  ASSERT_TRUE(ink.any());
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.bottom, 30);
  EXPECT_LT(ink.right, 20 + label->getContentSize().width);
  EXPECT_LT(ink.top, 30 + label->getContentSize().height);
}

// The rasteriser places a line at floor(spare) from the left for right
// alignment and floor(spare / 2) for centre, spare = box width - line width.
TEST_F(CCLabelTTFTest, FixedDimensionsPlaceTheTextByItsMeasuredWidth) {
  const float lineWidth = measured("Wig", 24).width;
  int leftInk = -1;
  const struct {
    CCTextAlignment alignment;
    int offset;
  } cases[] = {{kCCTextAlignmentLeft, 0},
               {kCCTextAlignmentCenter, static_cast<int>((200 - lineWidth) * 0.5f)},
               {kCCTextAlignmentRight, static_cast<int>(200 - lineWidth)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    CCLabelTTF* label = CCLabelTTF::create("Wig", kDejaVuSans, 24, CCSize(200, 50), c.alignment);
    EXPECT_EQ(label->getContentSize().width, 200);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(10, 10));
    const InkBox ink = inkOf(drawFrame(label));
    ASSERT_TRUE(ink.any());
    if (leftInk < 0) leftInk = ink.left;
    EXPECT_EQ(ink.left - leftInk, c.offset);
  }
}

TEST_F(CCLabelTTFTest, OnlyRealChangesRenderAgain) {
  CCLabelTTF* label = CCLabelTTF::create("abc", kDejaVuSans, 20, CCSize(100, 40),
                                         kCCTextAlignmentLeft);
  resetGLCallCounts();
  label->setString("abc");
  label->setFontSize(20);
  label->setFontName(kDejaVuSans);
  label->setDimensions(CCSize(100, 40));
  label->setHorizontalAlignment(kCCTextAlignmentLeft);
  label->setVerticalAlignment(kCCVerticalTextAlignmentTop);
  EXPECT_EQ(glCallCount(GLCall::TexImage2D), 0u);

  label->setString("");
  resetGLCallCounts();
  label->setFontSize(30);
  label->setDimensions(CCSize(120, 50));
  label->setHorizontalAlignment(kCCTextAlignmentRight);
  label->setFontName("DejaVu Sans");
  EXPECT_EQ(glCallCount(GLCall::TexImage2D), 0u);
  label->setString("x");
  EXPECT_EQ(glCallCount(GLCall::TexImage2D), 1u);
  EXPECT_EQ(label->getContentSize().width, 120);
}

// A label measures its spaces like any other character; a centred label
// with trailing spaces draws its ink a space to the left, as its text is
// wider by one.
TEST_F(CCLabelTTFTest, SpacesTakeTheirRoom) {
  const float space = measured(" ", 24).width;
  ASSERT_GT(space, 0);
  CCLabelTTF* blank = CCLabelTTF::create(" ", kDejaVuSans, 24);
  EXPECT_STREQ(blank->getString(), " ");
  EXPECT_EQ(blank->getContentSize().width, space);
  EXPECT_EQ(blank->getContentSize().height, measured("a", 24).height);
  const struct {
    const char* text;
    const char* shorter;
  } wider[] = {{"ab  ", "ab"}, {"  ab", "ab"}, {"a b", "ab"}, {"ab ", "ab"}};
  for (const auto& c : wider) {
    SCOPED_TRACE(c.text);
    const float width = CCLabelTTF::create(c.text, kDejaVuSans, 24)->getContentSize().width;
    EXPECT_EQ(width, measured(c.text, 24).width);
    EXPECT_GT(width, CCLabelTTF::create(c.shorter, kDejaVuSans, 24)->getContentSize().width);
  }
  // Centred on x = 128, a label spans 128 - w / 2 to 128 + w / 2: two
  // trailing spaces move its left edge, and the ink on it, left by one.
  const auto inkLeft = [&](const char* text) {
    CCLabelTTF* label = CCLabelTTF::create(text, kDejaVuSans, 24);
    label->setPosition(CCPoint(128, 128));
    const InkBox ink = inkOf(drawFrame(label));
    EXPECT_TRUE(ink.any()) << text;
    return ink.left;
  };
  const float twoSpaces = measured("ab  ", 24).width - measured("ab", 24).width;
  // Each edge is rounded to a pixel when drawn: within one of each other.
  EXPECT_NEAR(inkLeft("ab") - inkLeft("ab  "), twoSpaces / 2, 1);
}

// The stroke is the silhouette drawn 3 points around in red behind the white
// label: beside the "I"'s stem, inside the 3 points, it reads fully red,
// and beyond them black. On a label scaled by 2 the ring is 6 pixels wide
// around a stem twice as wide: the passes draw it unscaled, so it is not
// scaled twice.
TEST_F(CCLabelTTFTest, TheStrokeIsARingOfItsColour) {
  CCDirector::sharedDirector()->setProjection(kCCDirectorProjection2D);
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    CCLabelTTF* label = CCLabelTTF::create("I", kDejaVuSans, 40);
    label->setAnchorPoint(CCPoint(0, 0));
    label->setPosition(CCPoint(40, 40));
    label->setScale(scale);
    label->enableStroke(ccColor3B{255, 0, 0}, 3, true);
    ASSERT_NE(label->getStrokeTexture(), nullptr);
    const auto frame = drawFrame(label);
    // The stem's fully white pixels on the middle row of the label.
    const int row = 40 + static_cast<int>(label->getContentSize().height * scale / 2);
    int stemLeft = -1, stemRight = -1;
    for (int x = 0; x < 256; ++x) {
      if (frame[row * 256 + x] == Rgba{255, 255, 255, 255}) {
        if (stemLeft < 0) stemLeft = x;
        stemRight = x;
      }
    }
    ASSERT_GE(stemLeft, 0);
    const int ring = static_cast<int>(3 * scale);
    EXPECT_TRUE(colorNear(frame[row * 256 + stemLeft - ring + 1], kRed, 0));
    EXPECT_TRUE(colorNear(frame[row * 256 + stemRight + ring - 1], kRed, 0));
    // Beyond the ring, its anti-aliased edge pixel and the filtering around
    // it (one source pixel each), nothing.
    const int beyond = ring + static_cast<int>(2 * scale) + 1;
    EXPECT_TRUE(colorNear(frame[row * 256 + stemLeft - beyond], kBlack, 0));
    EXPECT_TRUE(colorNear(frame[row * 256 + stemRight + beyond], kBlack, 0));
    // A snapshot: the label's colour changes alone.
    label->setColor(ccColor3B{0, 0, 255});
    EXPECT_TRUE(colorNear(drawFrame(label)[row * 256 + stemLeft - ring + 1], kRed, 0));
  }
}

TEST_F(CCLabelTTFTest, NoStrokeWhereItsRenderTextureCannotBeMade) {
  CCLabelTTF* label = CCLabelTTF::create("", kDejaVuSans, 20);
  testing::internal::CaptureStdout();
  label->enableStroke(ccColor3B{255, 0, 0}, 0.4f, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(label->getStrokeTexture(), nullptr);
  EXPECT_EQ(label->getChildrenCount(), 0u);
  label->setString("a");
  ASSERT_NE(label->getStrokeTexture(), nullptr);
  EXPECT_EQ(label->getChildrenCount(), 1u);
  label->enableStroke(ccColor3B{255, 0, 0}, 0, true);
  EXPECT_EQ(label->getChildrenCount(), 0u);
}

// Dimensions no int holds saturate: a side too large for any bitmap leaves
// the label empty with a log line; NaN and negative sides ask for no size,
// as 0 does.
TEST_F(CCLabelTTFTest, DimensionsNoIntHoldsSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const CCSize natural = CCLabelTTF::create("ab", kDejaVuSans, 20)->getContentSize();
  ASSERT_GT(natural.width, 0);
  const struct {
    CCSize dimensions;
    bool shows;
  } cases[] = {{CCSize(nan, nan), true}, {CCSize(-1e10f, -inf), true}, {CCSize(inf, 0), false},
               {CCSize(3e9f, 20), false}, {CCSize(20, 1e10f), false}, {CCSize(-inf, inf), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dimensions.width << " x " << c.dimensions.height);
    for (const bool created : {true, false}) {
      testing::internal::CaptureStdout();
      CCLabelTTF* label = CCLabelTTF::create("ab", kDejaVuSans, 20, created ? c.dimensions : CCSize(),
                                             kCCTextAlignmentLeft, kCCVerticalTextAlignmentBottom);
      if (!created) label->setDimensions(c.dimensions);
      const std::string log = testing::internal::GetCapturedStdout();
      const CCSize size = label->getContentSize();
      EXPECT_TRUE(c.shows ? size.equals(natural) : size.equals(CCSize())) << size.width << " x " << size.height;
      EXPECT_EQ(log.find("GX: Text: unsupported picture size") != std::string::npos, !c.shows) << log;
    }
  }
}

TEST_F(CCLabelTTFTest, CreationDefaults) {
  CCLabelTTF* plain = CCLabelTTF::create();
  EXPECT_STREQ(plain->getFontName(), "Helvetica");
  EXPECT_EQ(plain->getFontSize(), 12);
  EXPECT_EQ(plain->getHorizontalAlignment(), kCCTextAlignmentLeft);
  EXPECT_EQ(CCLabelTTF::create("a", kDejaVuSans, 10)->getHorizontalAlignment(),
            kCCTextAlignmentCenter);
  auto* initialised = new CCLabelTTF();
  ASSERT_TRUE(initialised->initWithString("a", nullptr, 10));
  EXPECT_EQ(initialised->getHorizontalAlignment(), kCCTextAlignmentLeft);
  EXPECT_STREQ(initialised->getFontName(), "Helvetica");
  initialised->release();
}

}  // namespace
}  // namespace gx::test
