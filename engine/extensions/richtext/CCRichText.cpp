/*
 * Turns marked-up UTF-8 into a list of atoms and places their nodes in lines. setText scans the
 * text, handing what follows a "#" to parse and the other characters, one at a time, to
 * addTextAtom; new atoms enter through appendAtom, which also makes their nodes children. layout
 * then positions the whole list afresh, so appended text flows on from the text before it. The
 * list owns its atoms, and clear leaves colour and font as they were.
 */
#include "engine/extensions/richtext/CCRichText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/core/ccUtils.h"
#include "engine/extensions/richtext/CCRichTextAtom.h"
#include "engine/extensions/richtext/Utf8Scanner.h"

namespace gx::extension {

using RichTextDetail::CCBaseAtom;
using RichTextDetail::CCEolAtom;
using RichTextDetail::CCSpriteAtom;
using RichTextDetail::CCTextAtom;

namespace {

constexpr int kMaxEmoticonDigits = 3;
constexpr int kMaxColorDigits = 6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int namedColor(char code) {
  switch (code) {
    case 'R': return 0xFF0000;
    case 'G': return 0x00FF00;
    case 'B': return 0x0000FF;
    case 'Y': return 0xFFFF00;
    case 'W': return 0xFFFFFF;
    case 'K': return 0x000000;
    default: return -1;
  }
}

}  // namespace

CCRichText::CCRichText() = default;

CCRichText::~CCRichText() { removeAtoms(); }

CCRichText* CCRichText::create() {
  CCRichText* text = new CCRichText();
  text->setAnchorPoint(CCPoint(0, 0));
  text->autorelease();
  return text;
}

CCRichText* CCRichText::create(const CCSize& size, const char* fontName, int fontSize) {
  CCRichText* text = create();
  text->initWithSize(size);
  text->setFontName(fontName);
  text->setFontSize(fontSize);
  return text;
}

bool CCRichText::initWithSize(const CCSize& size) {
  setContentSize(size);
  return true;
}

void CCRichText::setFontName(const char* fontName) {
  if (fontName) m_fontName = fontName;
}

void CCRichText::setFontSize(int fontSize) { m_fontSize = fontSize; }

void CCRichText::setString(const char* text) {
  if (!text) return;
  clear();
  setText(text);
}

void CCRichText::clear() {
  // This takes away any child, even one that belongs to no atom; the atoms' own references keep
  // their nodes alive until the next step.
  removeAllChildren();
  removeAtoms();
}

void CCRichText::removeAtoms() {
  for (CCBaseAtom* atom : m_atoms) delete atom;
  m_atoms.clear();
}

void CCRichText::setText(const char* text) {
  if (!text) return;
  const char* p = text;
  while (*p) {
    if (*p == '#') {
      const int consumed = parse(p + 1);
      // A lone "#" at the end of the text is dropped, since stepping further would pass the
      // terminating zero.
      if (consumed < 0) break;
      // The 1 is the "#" itself. An unknown code consumes 0 bytes, so "#x" loses its "#" and shows
      // "x".
      p += 1 + consumed;
      continue;
    }
    std::string character;
    p = nextUtf8Character(p, character);
    addTextAtom(character);
  }
  layout();
}

int CCRichText::parse(const char* text) {
  const char code = text[0];
  if (code == '\0') return -1;
  if (code == '#') {
    addTextAtom("#");
    return 1;
  }
  if (isDigit(code)) {
    int number = 0;
    int digits = 0;
    while (digits < kMaxEmoticonDigits && isDigit(text[digits])) number = number * 10 + (text[digits++] - '0');
    // "#0075" reads three digits, giving "ui_emote_007", and leaves "5" as text; "#7" is padded to
    // the same name.
    char name[32];
    std::snprintf(name, sizeof name, "ui_emote_%.3d", number);
    addSpriteAtom(name);
    // The digits are consumed even when no such emoticon exists, so they don't turn up as text.
    return digits;
  }
  const int named = namedColor(code);
  if (named >= 0) {
    m_currentColor = named;
    return 1;
  }
  if (code == 'c') {
    // Consumes nothing, so "#c(" shows as the plain text "c(".
    if (text[1] == '(') return 0;
    int value = 0;
    int digits = 0;
    // The terminating zero is no hex digit, so the loop can't run past the text. "#cF0g" gives
    // 0x0000F0 and leaves "g"; "#c" without digits gives black.
    while (digits < kMaxColorDigits && hexValue(text[1 + digits]) >= 0) {
      value = value * 16 + hexValue(text[1 + digits]);
      ++digits;
    }
    m_currentColor = value;
    return 1 + digits;
  }
  if (code == 'r') {
    addEolAtom();
    return 1;
  }
  return 0;
}

void CCRichText::addTextAtom(const std::string& utf8) {
  CCTextAtom* atom = new CCTextAtom(utf8, m_fontName, m_fontSize);
  // Without a label the atom would count as a line break in layout, which tells breaks by their
  // null node.
  if (!atom->getNode()) {
    delete atom;
    return;
  }
  atom->setColor(m_currentColor);
  appendAtom(atom);
}

void CCRichText::addSpriteAtom(const std::string& name) {
  if (CCSpriteAtom* atom = CCSpriteAtom::create(name)) appendAtom(atom);
}

void CCRichText::addEolAtom() { appendAtom(new CCEolAtom()); }

void CCRichText::appendAtom(CCBaseAtom* atom) {
  m_atoms.push_back(atom);
  if (atom->getNode()) addChild(atom->getNode());
}

void CCRichText::layout() {
  // Sizes are whole points, saturated: a text math.huge wide wraps nowhere.
  // The pen counts in 64 bits, so no sum of saturated sizes overflows.
  const int width = ccSaturatedInt(getContentSize().width);
  int64_t x = 0;
  int64_t y = 0;
  int64_t lineHeight = 0;
  int64_t totalHeight = 0;
  std::vector<CCNode*> line;
  // Nodes hang from their bottom edge, so the pen drops by the tallest height first: heights 12
  // and 20 from y = 0 put both nodes at -20. A line without nodes has height 0 and takes no space.
  auto closeLine = [&]() {
    y -= lineHeight;
    for (CCNode* node : line) node->setPosition(CCPoint(node->getPosition().x, static_cast<float>(y)));
    totalHeight += lineHeight;
    line.clear();
    x = 0;
    lineHeight = 0;
  };
  for (CCBaseAtom* atom : m_atoms) {
    CCNode* node = atom->getNode();
    if (!node) {
      closeLine();
      continue;
    }
    const CCSize size = node->getContentSize();
    // An exact fit stays on the line: at width 100 and x = 90, a node 10 wide fits and one 12 wide
    // wraps. A node wider than the whole line still gets placed, on a line of its own.
    if (x + size.width > width) closeLine();
    node->setPosition(CCPoint(static_cast<float>(x), static_cast<float>(y)));
    lineHeight = std::max<int64_t>(lineHeight, ccSaturatedInt(size.height));
    x += ccSaturatedInt(size.width);
    line.push_back(node);
  }
  // The last line has no break after it, so its nodes and height are settled here.
  closeLine();
  setContentSize(CCSize(static_cast<float>(width), static_cast<float>(totalHeight)));
}

}  // namespace gx::extension
