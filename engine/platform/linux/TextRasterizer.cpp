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

/// Width of [begin, end). Spaces count like any other character, except
/// where they hang past the edge: at a break the wrap made, and beyond
/// `maxWidth` at the end of the paragraph.
float lineWidth(const std::vector<float>& prefix, const std::u32string& text, size_t begin,
                size_t end, bool wrapped, float maxWidth) {
  size_t inked = end;
  while (inked > begin && isSpace(text[inked - 1])) --inked;
  const float withoutSpaces = prefix[inked] - prefix[begin];
  if (wrapped) return withoutSpaces;
  return std::min(prefix[end] - prefix[begin], std::max(withoutSpaces, maxWidth));
}

Paragraph wrap(std::u32string text, FreeTypeFont& font, float maxWidth) {
  Paragraph paragraph;
  paragraph.text = std::move(text);
  const std::u32string& t = paragraph.text;
  std::vector<float> prefix(t.size() + 1, 0.0f);
  for (size_t i = 0; i < t.size(); ++i) prefix[i + 1] = prefix[i] + font.advance(t[i]);

  auto emit = [&](size_t begin, size_t end, bool wrapped) {
    const float width = lineWidth(prefix, t, begin, end, wrapped, maxWidth);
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
      emit(lineStart, breakAt, true);
      lineStart = breakAt;
      lastBreak = lineStart;
    }
    if (isIdeographic(t[i])) lastBreak = i + 1;
  }
  emit(lineStart, t.size(), false);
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

/// Rows a line takes above and below its baseline: the font's own ascender
/// and the rest of its line height, grown so that a clear row stays above
/// the highest ink (accents, rings) and below the deepest.
struct Reach {
  int above = 0;
  int below = 0;
};

Reach reachOf(const Paragraph& paragraph, const Line& line, FreeTypeFont& font) {
  Reach reach{font.ascender(), font.lineHeight() - font.ascender()};
  for (size_t i = line.begin; i < line.end; ++i) {
    const FreeTypeFont::Ink ink = font.ink(paragraph.text[i]);
    if (!ink.any) continue;
    reach.above = std::max(reach.above, ink.above + 1);
    reach.below = std::max(reach.below, ink.below + 1);
  }
  return reach;
}

/// The lines to draw, top to bottom, with their baselines from the top of
/// the text: consecutive baselines are one line height apart, and the first
/// sits low enough that no line's ink reaches above the top.
struct Block {
  struct Placed {
    const Paragraph* paragraph = nullptr;
    const Line* line = nullptr;
    int baseline = 0;
  };
  std::vector<Placed> lines;
  float width = 0;
  int height = 0;
};

Block blockOf(const std::vector<Paragraph>& paragraphs, FreeTypeFont& font, float maxHeight) {
  Block block;
  std::vector<Reach> reaches;
  for (const Paragraph& paragraph : paragraphs) {
    block.width = std::max(block.width, paragraph.width);
    const size_t count = visibleLines(paragraph, font.lineHeight(), maxHeight);
    for (size_t l = 0; l < count; ++l) {
      block.lines.push_back(Block::Placed{&paragraph, &paragraph.lines[l], 0});
      reaches.push_back(reachOf(paragraph, paragraph.lines[l], font));
    }
  }
  block.width = std::ceil(block.width);
  int firstBaseline = 0;
  int depth = 0;  // below the first baseline
  for (size_t k = 0; k < reaches.size(); ++k) {
    const int offset = static_cast<int>(k) * font.lineHeight();
    firstBaseline = std::max(firstBaseline, reaches[k].above - offset);
    depth = std::max(depth, offset + reaches[k].below);
  }
  for (size_t k = 0; k < block.lines.size(); ++k) {
    block.lines[k].baseline = firstBaseline + static_cast<int>(k) * font.lineHeight();
  }
  block.height = firstBaseline + depth;
  return block;
}

float constraintOf(uint32_t requested) {
  return requested > 0 ? static_cast<float>(requested) : kUnconstrained;
}

}  // namespace

TextExtent measureTextLines(const char* text, FreeTypeFont& font, const TextExtent& constraint) {
  const std::vector<Paragraph> paragraphs = layOut(decodeUtf8(text), font, constraint.width);
  const Block block = blockOf(paragraphs, font, constraint.height);
  return TextExtent{block.width, static_cast<float>(block.height)};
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
  const Block block = blockOf(paragraphs, *font, maxHeight);
  const TextExtent measured{block.width, static_cast<float>(block.height)};

  const auto width = static_cast<uint32_t>(
      requestedWidth > measured.width ? static_cast<float>(requestedWidth) : measured.width);
  const auto height = static_cast<uint32_t>(
      requestedHeight > measured.height ? static_cast<float>(requestedHeight) : measured.height);
  // An empty text asked to be as wide as it needs has nothing to show: no
  // bitmap, and nothing wrong to report.
  if (width == 0 && measured.width == 0) return false;
  RgbaPicture picture;
  if (!picture.allocate(width, height, "Text")) return false;

  // Placed once the bitmap exists, so the spare room is a size it holds.
  int top = 0;
  const int vertical = (alignment >> 4) & 0x0F;
  if (requestedHeight > measured.height && vertical != 1) {
    const float spare = requestedHeight - measured.height;
    top = static_cast<int>(vertical == 3 ? spare * 0.5f : spare);
  }

  const int horizontal = alignment & 0x0F;
  for (const Block::Placed& placed : block.lines) {
    const Line& line = *placed.line;
    float x = 0;
    if (horizontal == 2) x = width - line.width;
    if (horizontal == 3) x = (width - line.width) * 0.5f;
    x = std::floor(x);
    for (size_t i = line.begin; i < line.end; ++i) {
      const char32_t character = placed.paragraph->text[i];
      font->draw(character, x, top + placed.baseline, picture.pixels.get(),
                 static_cast<int>(width), static_cast<int>(height));
      x += font->advance(character);
    }
  }
  picture.hasAlphaChannel = true;
  picture.premultiplied = true;
  out = std::move(picture);
  return true;
}

}  // namespace gx
