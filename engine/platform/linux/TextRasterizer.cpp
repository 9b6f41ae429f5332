#include "engine/platform/linux/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/FreeTypeFont.h"

namespace gx {

namespace {

constexpr float kUnconstrained = 2147483648.0f;

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const char* text) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    int extra = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      code = lead & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    int taken = 0;
    while (taken < extra && (p[1 + taken] & 0xC0) == 0x80) {
      code = (code << 6) | (p[1 + taken] & 0x3F);
      ++taken;
    }
    out.push_back(taken == extra ? code : 0xFFFD);
    p += 1 + taken;
  }
  return out;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

/// Characters of scripts written without spaces: a line may break on
/// either side of each.
bool isIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Line {
  size_t begin = 0;
  size_t end = 0;
  float width = 0;
};

/// One piece of text between "\n"s, broken into lines.
struct Paragraph {
  std::u32string text;
  std::vector<Line> lines;
  float width = 0;
};

/// Width of [begin, end) without its trailing spaces.
float lineWidth(const std::vector<float>& prefix, const std::u32string& text, size_t begin,
                size_t end) {
  while (end > begin && isSpace(text[end - 1])) --end;
  return prefix[end] - prefix[begin];
}

Paragraph wrap(std::u32string text, FreeTypeFont& font, float maxWidth) {
  Paragraph paragraph;
  paragraph.text = std::move(text);
  const std::u32string& t = paragraph.text;
  std::vector<float> prefix(t.size() + 1, 0.0f);
  for (size_t i = 0; i < t.size(); ++i) prefix[i + 1] = prefix[i] + font.advance(t[i]);

  auto emit = [&](size_t begin, size_t end) {
    const float width = lineWidth(prefix, t, begin, end);
    paragraph.lines.push_back(Line{begin, end, width});
    paragraph.width = std::max(paragraph.width, width);
  };
  size_t lineStart = 0;
  size_t lastBreak = 0;  // a break opportunity after lineStart, or lineStart
  for (size_t i = 0; i < t.size(); ++i) {
    if (isSpace(t[i])) {  // spaces hang past the edge and never force a break
      lastBreak = i + 1;
      continue;
    }
    if (isIdeographic(t[i]) && i > lineStart) lastBreak = i;
    if (i > lineStart && prefix[i + 1] - prefix[lineStart] > maxWidth) {
      const size_t breakAt = lastBreak > lineStart ? lastBreak : i;
      emit(lineStart, breakAt);
      lineStart = breakAt;
      lastBreak = lineStart;
    }
    if (isIdeographic(t[i])) lastBreak = i + 1;
  }
  emit(lineStart, t.size());
  return paragraph;
}

std::vector<Paragraph> layOut(const std::u32string& text, FreeTypeFont& font, float maxWidth) {
  std::vector<Paragraph> paragraphs;
  size_t start = 0;
  for (;;) {
    const size_t newline = text.find(U'\n', start);
    const size_t end = newline == std::u32string::npos ? text.size() : newline;
    paragraphs.push_back(wrap(text.substr(start, end - start), font, maxWidth));
    if (newline == std::u32string::npos) break;
    start = newline + 1;
  }
  return paragraphs;
}

/// Lines of a paragraph that count: as many as fit in the height, at least one.
size_t visibleLines(const Paragraph& paragraph, int lineHeight, float maxHeight) {
  const float fitting = std::floor(maxHeight / static_cast<float>(lineHeight));
  const size_t limit = fitting < 1 ? 1 : static_cast<size_t>(std::min(fitting, 1e9f));
  return std::min(paragraph.lines.size(), limit);
}

TextExtent extentOf(const std::vector<Paragraph>& paragraphs, FreeTypeFont& font,
                    float maxHeight) {
  TextExtent extent;
  for (const Paragraph& paragraph : paragraphs) {
    extent.width = std::max(extent.width, paragraph.width);
    extent.height += visibleLines(paragraph, font.lineHeight(), maxHeight) * font.lineHeight();
  }
  extent.width = std::ceil(extent.width);
  return extent;
}

float constraintOf(uint32_t requested) {
  return requested > 0 ? static_cast<float>(requested) : kUnconstrained;
}

}  // namespace

TextExtent measureTextLines(const char* text, FreeTypeFont& font, const TextExtent& constraint) {
  const std::vector<Paragraph> paragraphs = layOut(decodeUtf8(text), font, constraint.width);
  return extentOf(paragraphs, font, constraint.height);
}

bool renderTextToBitmap(const char* text, uint32_t requestedWidth, uint32_t requestedHeight,
                        int alignment, const char* fontName, float fontSize, RgbaPicture& out) {
  if (!text) {
    CCLog("Text: no text to render");
    return false;
  }
  std::unique_ptr<FreeTypeFont> font = FreeTypeFont::create(fontName ? fontName : "", fontSize);
  if (!font) return false;

  const float maxWidth = constraintOf(requestedWidth);
  const float maxHeight = constraintOf(requestedHeight);
  const std::vector<Paragraph> paragraphs = layOut(decodeUtf8(text), *font, maxWidth);
  const TextExtent measured = extentOf(paragraphs, *font, maxHeight);

  int top = 0;
  const int vertical = (alignment >> 4) & 0x0F;
  if (requestedHeight > measured.height && vertical != 1) {
    const float spare = requestedHeight - measured.height;
    top = static_cast<int>(vertical == 3 ? spare * 0.5f : spare);
  }
  const auto width = static_cast<uint32_t>(
      requestedWidth > measured.width ? static_cast<float>(requestedWidth) : measured.width);
  const auto height = static_cast<uint32_t>(
      requestedHeight > measured.height ? static_cast<float>(requestedHeight) : measured.height);
  RgbaPicture picture;
  if (!picture.allocate(width, height, "Text")) return false;

  const int horizontal = alignment & 0x0F;
  int lineTop = top;
  for (const Paragraph& paragraph : paragraphs) {
    const size_t count = visibleLines(paragraph, font->lineHeight(), maxHeight);
    for (size_t l = 0; l < count && lineTop < static_cast<int>(height); ++l) {
      const Line& line = paragraph.lines[l];
      float x = 0;
      if (horizontal == 2) x = width - line.width;
      if (horizontal == 3) x = (width - line.width) * 0.5f;
      x = std::floor(x);
      const int baseline = lineTop + font->ascender();
      for (size_t i = line.begin; i < line.end; ++i) {
        font->draw(paragraph.text[i], x, baseline, picture.pixels.get(), static_cast<int>(width),
                   static_cast<int>(height));
        x += font->advance(paragraph.text[i]);
      }
      lineTop += font->lineHeight();
    }
  }
  picture.hasAlphaChannel = true;
  picture.premultiplied = true;
  out = std::move(picture);
  return true;
}

}  // namespace gx
