#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"

namespace gx {
namespace {

/// The box around every pixel with alpha above a threshold.
struct Ink {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
  bool any() const { return right >= 0; }
  float centreX() const { return (left + right) * 0.5f; }
};

Ink inkOf(const CCImage& image) {
  Ink ink;
  const unsigned char* p = image.getData();
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      if (p[(y * image.getWidth() + x) * 4 + 3] > 64) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  }
  return ink;
}

struct Rendered {
  bool ok = false;
  int width = 0;
  int height = 0;
  Ink ink;
  std::vector<unsigned char> pixels;
};

Rendered render(const char* text, int width = 0, int height = 0,
                int alignment = CCImage::kAlignCenter, const char* font = "Helvetica",
                float size = 24) {
  CCImage image;
  Rendered r;
  r.ok = image.initWithText(text, width, height, alignment, font, size);
  if (!r.ok) return r;
  r.width = image.getWidth();
  r.height = image.getHeight();
  r.ink = inkOf(image);
  r.pixels.assign(image.getData(), image.getData() + image.getDataLen());
  EXPECT_TRUE(image.hasAlpha());
  EXPECT_TRUE(image.isPremultipliedAlpha());
  EXPECT_EQ(image.getBitsPerComponent(), 8);
  return r;
}

TEST(CCImageTextTest, LatinTextIsWhiteInkOnTransparent) {
  const Rendered r = render("Hello");
  ASSERT_TRUE(r.ok);
  EXPECT_GT(r.width, 30);
  EXPECT_GE(r.height, 24);
  ASSERT_TRUE(r.ink.any());
  for (size_t i = 0; i < r.pixels.size(); i += 4) {
    // Premultiplied white: every colour byte equals alpha.
    ASSERT_EQ(r.pixels[i], r.pixels[i + 3]);
    ASSERT_EQ(r.pixels[i + 1], r.pixels[i + 3]);
    ASSERT_EQ(r.pixels[i + 2], r.pixels[i + 3]);
  }
  // Ink stays inside the bitmap with some clear margin at the top.
  EXPECT_GT(r.ink.top, 0);
}

TEST(CCImageTextTest, ChineseTextDrawsRealGlyphs) {
  const Rendered you = render("你");
  const Rendered good = render("好");
  ASSERT_TRUE(you.ok);
  ASSERT_TRUE(good.ok);
  ASSERT_TRUE(you.ink.any());
  // A font without these characters would draw the same missing-glyph box.
  EXPECT_NE(you.pixels, good.pixels);
  // Full-width characters are about as wide as the font size.
  EXPECT_GE(you.width, 20);
  EXPECT_LE(you.width, 28);

  const Rendered mixed = render("Level 12 等级");
  ASSERT_TRUE(mixed.ok);
  EXPECT_GT(mixed.width, render("Level 12").width);
}

TEST(CCImageTextTest, MeasuredSizeGrowsWithTheText) {
  const Rendered one = render("a", 0, 0, CCImage::kAlignTopLeft);
  const Rendered four = render("aaaa", 0, 0, CCImage::kAlignTopLeft);
  const Rendered twoLines = render("a\na", 0, 0, CCImage::kAlignTopLeft);
  const Rendered threeLines = render("ab\nabcdef\nabc", 0, 0, CCImage::kAlignTopLeft);
  const Rendered widest = render("abcdef", 0, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(one.ok && four.ok && twoLines.ok && threeLines.ok && widest.ok);
  EXPECT_GT(four.width, 3 * one.width);
  EXPECT_EQ(four.height, one.height);
  EXPECT_EQ(twoLines.height, 2 * one.height);
  EXPECT_EQ(threeLines.width, widest.width);
  EXPECT_EQ(threeLines.height, 3 * one.height);
  // A bigger font measures bigger.
  const Rendered big = render("a", 0, 0, CCImage::kAlignTopLeft, "Helvetica", 48);
  EXPECT_GT(big.height, one.height);
  EXPECT_GT(big.width, one.width);
}

TEST(CCImageTextTest, ControlCharactersDrawNothing) {
  const Rendered plain = render("ab", 0, 0, CCImage::kAlignTopLeft);
  const Rendered withReturn = render("a\rb\x01", 0, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(plain.ok && withReturn.ok);
  EXPECT_EQ(withReturn.pixels, plain.pixels);
  const Rendered tab = render("a\tb", 0, 0, CCImage::kAlignTopLeft);
  const Rendered space = render("a b", 0, 0, CCImage::kAlignTopLeft);
  EXPECT_EQ(tab.pixels, space.pixels);
}

TEST(CCImageTextTest, HorizontalAlignmentMovesTheInk) {
  const Rendered left = render("Hi", 200, 0, CCImage::kAlignTopLeft);
  const Rendered centre = render("Hi", 200, 0, CCImage::kAlignTop);
  const Rendered right = render("Hi", 200, 0, CCImage::kAlignTopRight);
  ASSERT_TRUE(left.ok && centre.ok && right.ok);
  EXPECT_EQ(left.width, 200);
  EXPECT_LT(left.ink.left, 6);
  EXPECT_GT(right.ink.right, 190);
  EXPECT_NEAR(centre.ink.centreX(), 100, 6);
}

TEST(CCImageTextTest, VerticalPlacementUsesTheSpareHeight) {
  const Rendered natural = render("Hi", 0, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(natural.ok);
  const int spare = 100 - natural.height;
  const Rendered top = render("Hi", 0, 100, CCImage::kAlignTopLeft);
  const Rendered centre = render("Hi", 0, 100, CCImage::kAlignLeft);
  const Rendered bottom = render("Hi", 0, 100, CCImage::kAlignBottomLeft);
  ASSERT_TRUE(top.ok && centre.ok && bottom.ok);
  EXPECT_EQ(bottom.height, 100);
  EXPECT_EQ(top.ink.top, natural.ink.top);
  EXPECT_EQ(centre.ink.top, natural.ink.top + spare / 2);
  EXPECT_EQ(bottom.ink.top, natural.ink.top + spare);
}

TEST(CCImageTextTest, LongTextWrapsAtTheRequestedWidth) {
  const Rendered line = render("word", 0, 0, CCImage::kAlignTopLeft);
  const Rendered words = render("word word word word", 120, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(line.ok && words.ok);
  EXPECT_EQ(words.width, 120);
  EXPECT_GE(words.height, 2 * line.height);
  EXPECT_LE(words.ink.right, 120);

  // Chinese has no spaces: it breaks between characters.
  const Rendered chinese = render("这是一个很长的中文句子没有空格", 100, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(chinese.ok);
  EXPECT_EQ(chinese.width, 100);
  EXPECT_GE(chinese.height, 3 * line.height);
}

TEST(CCImageTextTest, FontsResolveByNameOrFile) {
  // A monospaced font file: narrow and wide letters take the same room.
  const char* mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
  const Rendered narrow = render("iiii", 0, 0, CCImage::kAlignTopLeft, mono);
  const Rendered wide = render("WWWW", 0, 0, CCImage::kAlignTopLeft, mono);
  ASSERT_TRUE(narrow.ok && wide.ok);
  EXPECT_EQ(narrow.width, wide.width);
  // The game's font names and unknown names all render, with a
  // proportional font.
  for (const char* name : {"Helvetica", "Marker Felt", "Arial", "No Such Font 123", ""}) {
    SCOPED_TRACE(name);
    const Rendered i = render("iiii", 0, 0, CCImage::kAlignTopLeft, name);
    const Rendered w = render("WWWW", 0, 0, CCImage::kAlignTopLeft, name);
    ASSERT_TRUE(i.ok && w.ok);
    EXPECT_TRUE(i.ink.any());
    EXPECT_LT(i.width * 2, w.width);
  }
}

TEST(CCImageTextTest, FailuresAreReportedAndKeepNothing) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    float size;
  };
  const Case cases[] = {
      {"null text", nullptr, 0, 24},
      {"empty text with no size", "", 0, 24},
      {"zero font size", "a", 0, 0},
      {"wider than 65535", "a", 70000, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCImage image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithText(c.text, c.width, 0, CCImage::kAlignCenter, "Arial", c.size));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("GX: ", 0), 0u);
    EXPECT_EQ(image.getData(), nullptr);
  }
  // Empty text in a box is a clear bitmap of the box's width (an empty line
  // is still one line high).
  const Rendered box = render("", 40, 60);
  ASSERT_TRUE(box.ok);
  EXPECT_EQ(box.width, 40);
  EXPECT_EQ(box.height, 60);
  EXPECT_FALSE(box.ink.any());
}

}  // namespace
}  // namespace gx
