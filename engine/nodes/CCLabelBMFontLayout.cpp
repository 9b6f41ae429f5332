// Line breaking and alignment of the bitmap-font label.

#include <algorithm>
#include <vector>

#include "engine/nodes/CCLabelBMFont.h"
#include "engine/rendering/CCSprite.h"

namespace gx {

namespace {

bool isUnicodeWhitespace(uint16_t unit) {
  return (unit >= 9 && unit <= 13) || unit == 0x20 || unit == 0x85 || unit == 0xA0 ||
         unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 ||
         unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

void trimTrailingWhitespace(std::vector<uint16_t>& units) {
  while (!units.empty() && isUnicodeWhitespace(units.back())) units.pop_back();
}

// Trims trailing whitespace but keeps the line breaks of the text.
void trimTrailingBlanks(std::vector<uint16_t>& units) {
  while (!units.empty() && units.back() != '\n' && isUnicodeWhitespace(units.back())) {
    units.pop_back();
  }
}

}  // namespace

void CCLabelBMFont::layoutLines() {
  setString(m_initialString.c_str(), true);
  if (m_width > 0) breakLines();
  if (m_alignment != kCCTextAlignmentLeft) alignLines();
  reportUndrawnGlyphs();
}

// Measures the glyphs as placed, drawn or not (in the label's horizontal
// scale), and breaks before a word, or with breaking without spaces before
// a character, whose right edge passes the width from the line's left edge.
// Whitespace is never measured; a character without a glyph takes no room. A word wider than the
// width stays whole; a glyph wider than the width stands alone on its line.
void CCLabelBMFont::breakLines() {
  const std::vector<uint16_t> source = m_units;
  std::vector<uint16_t> word;
  std::vector<uint16_t> output;
  word.reserve(source.size());
  output.reserve(source.size() * 2);
  const float scaleX = getScaleX();
  const auto leftEdge = [scaleX](const GlyphBox& glyph) { return glyph.left * scaleX; };
  const auto rightEdge = [scaleX](const GlyphBox& glyph) { return glyph.right * scaleX; };
  const auto flushWord = [&]() {
    output.insert(output.end(), word.begin(), word.end());
    word.clear();
  };

  bool wordStarted = false;
  bool lineStarted = false;
  float wordLeft = -1;
  float lineLeft = -1;
  size_t i = 0;
  while (i < source.size()) {
    const uint16_t unit = source[i];
    if (unit == '\n') {
      trimTrailingWhitespace(word);
      word.push_back('\n');
      flushWord();
      wordLeft = lineLeft = -1;
      wordStarted = lineStarted = false;
      ++i;
      continue;
    }
    const GlyphBox glyph = i < m_glyphBoxes.size() ? m_glyphBoxes[i] : GlyphBox();
    if (!glyph.glyph) {
      word.push_back(unit);
      if (isUnicodeWhitespace(unit)) {
        flushWord();
        wordLeft = -1;
        wordStarted = false;
      }
      ++i;
      continue;
    }
    if (!wordStarted) wordLeft = leftEdge(glyph);
    const float lineStart = lineStarted ? lineLeft : wordLeft;
    if (isUnicodeWhitespace(unit)) {
      word.push_back(unit);
      flushWord();
      wordLeft = -1;
      lineLeft = lineStart;
      wordStarted = false;
      lineStarted = true;
      ++i;
      continue;
    }
    const bool lineEmpty = !wordStarted && !lineStarted;
    if (!lineEmpty && rightEdge(glyph) - lineStart > m_width) {
      if (!m_lineBreakWithoutSpaces) {
        // The pending word moves to a new line.
        word.push_back(unit);
        const bool onlySpaces =
            std::all_of(output.begin(), output.end(), [](uint16_t u) { return u == 0x20; });
        if (onlySpaces) {
          output.clear();
        } else {
          trimTrailingBlanks(output);
          if (!output.empty() && output.back() != '\n') output.push_back('\n');
        }
        ++i;
        lineLeft = -1;
        lineStarted = false;
        wordStarted = true;
      } else {
        // The line ends before this character, which is measured again.
        trimTrailingWhitespace(word);
        word.push_back('\n');
        flushWord();
        wordLeft = lineLeft = -1;
        wordStarted = lineStarted = false;
      }
      continue;
    }
    word.push_back(unit);
    lineLeft = lineStart;
    wordStarted = lineStarted = true;
    ++i;
  }
  flushWord();
  m_units = output;
  updateString(true);
}

// Each line is shifted so that its last glyph's right side stands at the
// middle or the right of the content width.
void CCLabelBMFont::alignLines() {
  const float width = getContentSize().width;
  size_t lineStart = 0;
  for (size_t i = 0; i <= m_units.size(); ++i) {
    if (i < m_units.size() && m_units[i] != '\n') continue;
    CCSprite* last = nullptr;
    for (size_t k = i; k > lineStart && !last; --k) last = glyphAt(static_cast<unsigned int>(k - 1));
    if (last) {
      const float lineWidth = last->getPosition().x + last->getContentSize().width * 0.5f;
      float shift = 0;
      if (m_alignment == kCCTextAlignmentCenter) shift = width * 0.5f - lineWidth * 0.5f;
      if (m_alignment == kCCTextAlignmentRight) shift = width - lineWidth;
      if (shift != 0) {
        for (size_t k = lineStart; k < i; ++k) {
          if (CCSprite* glyph = glyphAt(static_cast<unsigned int>(k))) {
            glyph->setPosition(CCPoint(glyph->getPosition().x + shift, glyph->getPosition().y));
          }
        }
      }
    }
    lineStart = i + 1;
  }
}

}  // namespace gx
