#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CCImage.h"
#include "engine/platform/linux/FontLookup.h"
#include "engine/platform/linux/FreeTypeFont.h"
#include "engine/platform/linux/TextRasterizer.h"

namespace gx {
namespace {

/// The font file the tests install; where exact pixels matter the tests
/// name it, so that other installed fonts change nothing.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
/// A font whose ascender lies below the marks of its accented capitals.
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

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
  // Letters whose ink stays within the font's line: lines stack at the
  // font's line height.
  const auto dejaVu = [](const char* text) {
    return render(text, 0, 0, CCImage::kAlignTopLeft, kDejaVuSans);
  };
  const Rendered one = dejaVu("a");
  const Rendered four = dejaVu("aaaa");
  const Rendered twoLines = dejaVu("a\na");
  const Rendered threeLines = dejaVu("ab\nabcdef\nabc");
  const Rendered widest = dejaVu("abcdef");
  ASSERT_TRUE(one.ok && four.ok && twoLines.ok && threeLines.ok && widest.ok);
  EXPECT_GT(four.width, 3 * one.width);
  EXPECT_EQ(four.height, one.height);
  EXPECT_EQ(twoLines.height, 2 * one.height);
  EXPECT_EQ(threeLines.width, widest.width);
  EXPECT_EQ(threeLines.height, 3 * one.height);
  // A bigger font measures bigger.
  const Rendered big = render("a", 0, 0, CCImage::kAlignTopLeft, kDejaVuSans, 48);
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

TEST(CCImageTextTest, SpacesTakeTheirWidthWhereverTheyStand) {
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::create(kDejaVuSans, 24);
  ASSERT_NE(font, nullptr);
  const float a = font->advance('a');
  const float b = font->advance('b');
  const float space = font->advance(' ');
  ASSERT_GT(space, 0);
  const TextExtent unconstrained{2147483648.0f, 2147483648.0f};
  // The measure is the pen's travel rounded up to a whole pixel.
  const struct {
    const char* text;
    float width;
  } cases[] = {
      {" ", space},
      {"   ", 3 * space},
      {"ab", a + b},
      {"ab  ", a + b + 2 * space},
      {"  ab", 2 * space + a + b},
      {"a b", a + space + b},
      {"ab \nab", a + b + space},
  };
  const Rendered letter = render("a", 0, 0, CCImage::kAlignTopLeft, kDejaVuSans);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(measureTextLines(c.text, *font, unconstrained).width, std::ceil(c.width));
    const Rendered r = render(c.text, 0, 0, CCImage::kAlignTopLeft, kDejaVuSans);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.width, static_cast<int>(std::ceil(c.width)));
    // A line of spaces is as tall as a line of letters.
    if (std::string(c.text).find('\n') == std::string::npos) EXPECT_EQ(r.height, letter.height);
  }

  // Centred in a box, "ab" and two spaces puts its ink a space to the left
  // of where "ab" alone puts it (to the pixel the centring rounds to).
  const Rendered plain = render("ab", 200, 0, CCImage::kAlignTop, kDejaVuSans);
  const Rendered trailing = render("ab  ", 200, 0, CCImage::kAlignTop, kDejaVuSans);
  ASSERT_TRUE(plain.ok && trailing.ok);
  EXPECT_NEAR(plain.ink.left - trailing.ink.left, space, 1);

  // Where the wrap breaks a line its spaces hang past the edge: the line
  // measures as its word. So do spaces past the wrapping width at the end.
  const TextExtent narrow{std::ceil(4 * a + 2 * space), 2147483648.0f};
  EXPECT_EQ(measureTextLines("aaaa  aaaa", *font, narrow).width, std::ceil(4 * a));
  EXPECT_EQ(measureTextLines("aaaa          ", *font, narrow).width, narrow.width);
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
  const Rendered twoLines = render("word\nword", 0, 0, CCImage::kAlignTopLeft);
  const Rendered words = render("word word word word", 120, 0, CCImage::kAlignTopLeft);
  ASSERT_TRUE(line.ok && twoLines.ok && words.ok);
  EXPECT_EQ(words.width, 120);
  EXPECT_GE(words.height, twoLines.height);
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

// A size FreeType refuses (a font of 2^31 pixels) leaves no trace: the same
// text at a size it drew before draws the same pixels again.
TEST(CCImageTextTest, ASizeFreeTypeRefusesChangesNoLaterText) {
  const Rendered before = render("Wig", 0, 0, CCImage::kAlignCenter, "Helvetica", 24);
  ASSERT_TRUE(before.ok);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(render("Wig", 0, 0, CCImage::kAlignCenter, "Helvetica", 2147483648.0f).ok);
  testing::internal::GetCapturedStdout();
  const Rendered after = render("Wig", 0, 0, CCImage::kAlignCenter, "Helvetica", 24);
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  EXPECT_TRUE(after.pixels == before.pixels);
}

TEST(CCImageTextTest, FailuresAreReportedAndKeepNothing) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    float size;
    bool logged;  // an empty text with no size has nothing to show, and nothing wrong
  };
  const Case cases[] = {
      {"null text", nullptr, 0, 24, true},
      {"empty text with no size", "", 0, 24, false},
      {"zero font size", "a", 0, 0, true},
      {"wider than 65535", "a", 70000, 24, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCImage image;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image.initWithText(c.text, c.width, 0, CCImage::kAlignCenter, "Arial", c.size));
    const std::string log = testing::internal::GetCapturedStdout();
    if (c.logged) {
      EXPECT_EQ(log.rfind("GX: ", 0), 0u) << log;
    } else {
      EXPECT_EQ(log, "");
    }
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

/// The family fontconfig picks for Chinese text.
std::string chineseFamily() {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string family;
  FcChar8* value = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
    family = reinterpret_cast<const char*>(value);
  }
  if (match) FcPatternDestroy(match);
  return family;
}

bool fileExists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

/// The fonts whose ink the layout must hold, each drawn by a different
/// file: what fontconfig offers for the game's font names and for Chinese,
/// whichever fonts are installed, and the named font files.
std::vector<std::string> testedFonts() {
  std::vector<std::string> fonts;
  std::vector<std::string> files;
  const auto add = [&](const std::string& name, const std::string& file) {
    if (std::find(files.begin(), files.end(), file) != files.end()) return;
    files.push_back(file);
    fonts.push_back(name);
  };
  for (const std::string& name : {std::string("Helvetica"), std::string("Arial"),
                                  std::string("Marker Felt"), chineseFamily()}) {
    const std::vector<FontFace> faces = FontLookup::facesFor(name);
    if (!faces.empty()) add(name, faces.front().path);
  }
  for (const char* file : {kDejaVuSans, kNimbusSans}) {
    if (fileExists(file)) add(file, file);
  }
  return fonts;
}

/// True when a row of the bitmap holds any ink.
bool rowHasInk(const Rendered& r, int row) {
  for (int x = 0; x < r.width; ++x) {
    if (r.pixels[(static_cast<size_t>(row) * r.width + x) * 4 + 3] != 0) return true;
  }
  return false;
}

/// Top ink rows of the two words of a one-line bitmap, split at the widest
/// run of clear columns between them.
struct WordTops {
  int first = -1;
  int second = -1;
};

WordTops wordTops(const Rendered& r) {
  std::vector<int> columnTop(r.width, -1);
  for (int x = 0; x < r.width; ++x) {
    for (int y = 0; y < r.height && columnTop[x] < 0; ++y) {
      if (r.pixels[(static_cast<size_t>(y) * r.width + x) * 4 + 3] != 0) columnTop[x] = y;
    }
  }
  int gapBegin = 0;
  int gapEnd = 0;
  for (int x = 0; x < r.width;) {
    int end = x;
    while (end < r.width && columnTop[end] < 0) ++end;
    const bool inside = x > 0 && columnTop[x - 1] >= 0 && end < r.width;
    if (inside && end - x > gapEnd - gapBegin) {
      gapBegin = x;
      gapEnd = end;
    }
    x = end > x ? end : x + 1;
  }
  WordTops tops;
  const auto topOf = [&](int from, int to) {
    int top = -1;
    for (int x = from; x < to; ++x) {
      if (columnTop[x] >= 0 && (top < 0 || columnTop[x] < top)) top = columnTop[x];
    }
    return top;
  };
  if (gapEnd == 0) return tops;
  tops.first = topOf(0, gapBegin);
  tops.second = topOf(gapEnd, r.width);
  return tops;
}

constexpr const char* kMarkedText = "ÉÅÂÊÎÔÛ Ấ gjpqy";
constexpr float kSizes[] = {12, 24, 48};

TEST(CCImageTextTest, MarksAndDescendersStayInsideTheBitmap) {
  bool marksAboveAscender = false;
  for (const std::string& font : testedFonts()) {
    for (const float size : kSizes) {
      SCOPED_TRACE(font + " at " + std::to_string(static_cast<int>(size)));
      const Rendered natural = render(kMarkedText, 0, 0, CCImage::kAlignCenter, font.c_str(), size);
      ASSERT_TRUE(natural.ok);
      const int box = static_cast<int>(size) * 4;
      struct Request {
        const char* name;
        int width;
        int height;
        int alignment;
      };
      const Request requests[] = {
          {"as large as the text", 0, 0, CCImage::kAlignCenter},
          {"top of a tall box", 0, box, CCImage::kAlignTopLeft},
          {"bottom of a tall box", 0, box, CCImage::kAlignBottomRight},
          {"wrapped", natural.width / 2, 0, CCImage::kAlignLeft},
      };
      for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        const Rendered r = render(kMarkedText, request.width, request.height, request.alignment,
                                  font.c_str(), size);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(r.ink.any());
        EXPECT_FALSE(rowHasInk(r, 0));
        EXPECT_FALSE(rowHasInk(r, r.height - 1));
      }

      // The measure labels are sized by is the bitmap that is drawn.
      std::unique_ptr<FreeTypeFont> measuring = FreeTypeFont::create(font, size);
      ASSERT_NE(measuring, nullptr);
      const TextExtent unconstrained{2147483648.0f, 2147483648.0f};
      const TextExtent measured = measureTextLines(kMarkedText, *measuring, unconstrained);
      EXPECT_EQ(measured.width, natural.width);
      EXPECT_EQ(measured.height, natural.height);
      if (measuring->ink(U'Å').above >= measuring->ascender()) marksAboveAscender = true;
    }
  }
  // At least one tested font puts marks where its own line top would cut them.
  EXPECT_TRUE(marksAboveAscender);
}

TEST(CCImageTextTest, CapitalsWithMarksReachAboveTheirPlainForms) {
  struct Pair {
    const char* marked;
    const char* plain;
  };
  const Pair pairs[] = {{"É", "E"}, {"Å", "A"}, {"Â", "A"}, {"Ê", "E"},
                        {"Î", "I"}, {"Ô", "O"}, {"Û", "U"}, {"Ấ", "A"}};
  for (const std::string& font : testedFonts()) {
    for (const float size : kSizes) {
      for (const Pair& pair : pairs) {
        SCOPED_TRACE(font + " at " + std::to_string(static_cast<int>(size)) + ": " + pair.marked);
        // One line, so both capitals stand on one baseline.
        const std::string text = std::string(pair.plain) + "   " + pair.marked;
        const Rendered r =
            render(text.c_str(), 0, 0, CCImage::kAlignTopLeft, font.c_str(), size);
        ASSERT_TRUE(r.ok);
        const WordTops tops = wordTops(r);
        ASSERT_GE(tops.first, 0);
        ASSERT_GE(tops.second, 0);
        EXPECT_LT(tops.second, tops.first);
      }
    }
  }
}

}  // namespace
}  // namespace gx
