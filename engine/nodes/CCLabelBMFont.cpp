/*
 * Turns UTF-8 text into 16-bit units and the units into positioned glyph sprites of the font's
 * page texture. A new text is decoded, stored and passed to the layout, which calls back with
 * `fromUpdate` set: that second pass decodes the stored text again and builds the sprites. Line
 * breaking may then replace the units and build once more, and alignment moves the finished
 * sprites. The stored text, the units, the sprite list and the glyph boxes are shared by these
 * steps; the last three go by the same character index. Layout setters and a font change restart
 * the layout from the stored text.
 */
#include "engine/nodes/CCLabelBMFont.h"

#include <algorithm>

#include "engine/core/CCArray.h"
#include "engine/core/CCDirector.h"
#include "engine/nodes/CCBMFontConfiguration.h"
#include "engine/platform/CCCommon.h"
#include "engine/rendering/CCSprite.h"
#include "engine/rendering/CCTexture2D.h"
#include "engine/rendering/CCTextureAtlas.h"
#include "engine/rendering/CCTextureCache.h"

namespace gx {

namespace {

// The page texture of a font, or null with a log line naming what is missing.
CCTexture2D* pageTexture(CCBMFontConfiguration* configuration, const char* fntFile) {
  const std::string& page = configuration->getAtlasName();
  if (page.empty()) {
    CCLog("CCLabelBMFont: font \"%s\" names no page image", fntFile);
    return nullptr;
  }
  CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(page.c_str());
  if (!texture) {
    CCLog("CCLabelBMFont: the page image \"%s\" of font \"%s\" cannot be loaded", page.c_str(),
          fntFile);
  }
  return texture;
}

}  // namespace

std::vector<uint16_t> ccUtf8ToUtf16(const char* text) {
  // Payload bits of the lead byte, indexed by sequence length; entry 0 is unused.
  static const uint8_t kPayloadMasks[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
  std::vector<uint16_t> units;
  if (!text) return units;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char lead = *p;
    // Stray continuation bytes (0x80 to 0xBF) and 0xFE and 0xFF get length 1, so decoding goes on
    // at the very next byte.
    const int length = lead < 0xC0   ? 1
                       : lead < 0xE0 ? 2
                       : lead < 0xF0 ? 3
                       : lead < 0xF8 ? 4
                       : lead < 0xFC ? 5
                       : lead < 0xFE ? 6
                                     : 1;
    uint32_t value = lead;
    if (lead >= 0x80) {
      // Length 1 with the high bit set cannot start a sequence. A sound one such as E2 82 AC goes
      // 0x2, then 0x82, then 0x20AC.
      bool broken = length == 1;
      value = lead & kPayloadMasks[length];
      for (int k = 1; k < length; ++k) {
        // Checked before each further byte is used, so neither this loop nor the step at the end
        // passes the terminator.
        if (p[k] == 0) {
          // Cut short by the end of the text.
          units.push_back(0xFFFF);
          return units;
        }
        // A bad byte does not end the sequence: C3 41 is consumed whole and gives a single 0xFFFF,
        // with no unit for the 41.
        if ((p[k] & 0xC0) != 0x80) broken = true;
        value = (value << 6) | (p[k] & 0x3F);
      }
      // Six-byte sequences carry at most 31 bits, so `value` cannot overflow before this test. F0
      // 9F 98 80 gives 0x1F600 and becomes one 0xFFFF, not a surrogate pair.
      if (broken || value > 0xFFFF) value = 0xFFFF;
    }
    units.push_back(static_cast<uint16_t>(value));
    p += length;
  }
  return units;
}

CCLabelBMFont::CCLabelBMFont() { m_forceInView = true; }

CCLabelBMFont::~CCLabelBMFont() {
  for (CCSprite* glyph : m_glyphs) {
    if (glyph) glyph->release();
  }
  if (m_configuration) m_configuration->release();
}

CCLabelBMFont* CCLabelBMFont::create() {
  return create(nullptr, nullptr, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPoint());
}

CCLabelBMFont* CCLabelBMFont::create(const char* text, const char* fntFile, float width,
                                     CCTextAlignment alignment, CCPoint imageOffset) {
  auto* label = new CCLabelBMFont();
  if (label->initWithString(text, fntFile, width, alignment, imageOffset)) {
    label->autorelease();
    return label;
  }
  label->release();
  return nullptr;
}

// Each label retains its own configuration, so labels already showing a font go on working.
void CCLabelBMFont::purgeCachedData() { purgeFntConfigurationCache(); }

bool CCLabelBMFont::initWithString(const char* text, const char* fntFile, float width,
                                   CCTextAlignment alignment, CCPoint imageOffset) {
  CCTexture2D* texture = nullptr;
  if (fntFile) {
    CCBMFontConfiguration* configuration = loadFntConfiguration(fntFile);
    if (!configuration) {
      CCLog("CCLabelBMFont: font \"%s\" cannot be loaded", fntFile);
      return false;
    }
    texture = pageTexture(configuration, fntFile);
    if (!texture) return false;
    // Retained before the old one is released: when both are the same object, the reverse order
    // could destroy it.
    configuration->retain();
    if (m_configuration) m_configuration->release();
    m_configuration = configuration;
    m_fntFile = fntFile;
  } else {
    // Without a font the batch still needs a texture to initialise with; `setFntFile` replaces it
    // later.
    texture = new CCTexture2D();
    texture->autorelease();
  }
  const std::string string = text ? text : "";
  // Bytes are an upper bound for glyphs, since a character takes one byte or more and inserted
  // line breaks have no sprite.
  const unsigned int capacity =
      static_cast<unsigned int>(std::min<size_t>(string.size(), CCTextureAtlas::kMaxCapacity));
  if (!initWithTexture(texture, capacity)) return false;
  // Set as plain fields because the setters would each run a layout; the `setString` at the end
  // takes them all into account.
  m_width = width;
  m_alignment = alignment;
  m_imageOffset = imageOffset;
  m_opacity = 255;
  m_color = {255, 255, 255};
  // The build returns before setting a size when the text is empty, so the size must start at zero
  // here.
  setContentSize(CCSize());
  m_opacityModifyRGB = texture->hasPremultipliedAlpha();
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  setString(string.c_str());
  return true;
}

// Text.

void CCLabelBMFont::setString(const char* text) { setString(text, false); }

void CCLabelBMFont::setString(const char* text, bool fromUpdate) {
  const char* string = text ? text : "";
  // The text it shows already: nothing to build or lay out.
  if (!fromUpdate && m_initialString == string) return;
  // Decoding afresh discards the line breaks an earlier layout put into the units, so breaks do
  // not pile up from one layout to the next.
  m_units = ccUtf8ToUtf16(string);
  // The layout passes this string's own buffer; it compares equal and is not assigned to itself.
  if (m_initialString != string) m_initialString = string;
  updateString(fromUpdate);
}

void CCLabelBMFont::updateString(bool fromUpdate) {
  // This branch ends the recursion: the layout comes back here with true. `breakLines` also enters
  // here after replacing the units, as going through `setString` would decode the text again and
  // lose its breaks.
  if (fromUpdate) {
    buildGlyphSprites();
    return;
  }
  // The layout builds the glyphs from the text as set.
  layoutLines();
}

void CCLabelBMFont::reportUndrawnGlyphs() const {
  // Called at the end of the layout, not by the build, because a label with a width may build
  // twice and would log twice.
  if (m_undrawnGlyphs == 0) return;
  CCLog("CCLabelBMFont: %u characters of the text are not drawn: a label draws %u glyphs at most",
        m_undrawnGlyphs, CCTextureAtlas::kMaxCapacity);
}

CCSprite* CCLabelBMFont::glyphAt(unsigned int index) const {
  if (index >= m_glyphs.size()) return nullptr;
  CCSprite* glyph = m_glyphs[index];
  // A sprite removed from outside stays in the list, kept alive by its reference, until the next
  // build drops it; the parent check hides it meanwhile.
  return glyph && glyph->getParent() == this && glyph->isOwnVisible() ? glyph : nullptr;
}

const ccBMFontDef* CCLabelBMFont::glyphDefinition(uint16_t unit) {
  if (unit == '\n' || unit == '\r' || unit == '\t') return nullptr;
  // Needs a configuration; the build returns early without one.
  const ccBMFontDef* def = m_configuration->definitionFor(unit);
  if (!def) reportMissingGlyph(unit);
  return def;
}

const ccBMFontDef* CCLabelBMFont::undrawnDefinition(uint16_t unit) const {
  // With nothing undrawn, a character without a shown glyph has no definition either, so the
  // lookup is spared. A missing glyph is not reported here, as the first pass of the build did
  // that.
  if (m_undrawnGlyphs == 0 || unit == '\n' || unit == '\r' || unit == '\t') return nullptr;
  return m_configuration->definitionFor(unit);
}

void CCLabelBMFont::dropGlyphs(const std::vector<const ccBMFontDef*>& shown) {
  std::vector<CCSprite*> kept;
  size_t own = 0;
  size_t dropped = 0;
  for (size_t i = 0; i < m_glyphs.size(); ++i) {
    CCSprite* glyph = m_glyphs[i];
    if (!glyph) continue;
    if (glyph->getParent() != this) {
      // Taken away from outside: a new one is made when needed.
      glyph->release();
      m_glyphs[i] = nullptr;
      continue;
    }
    ++own;
    if (i < shown.size() && shown[i]) continue;
    ++dropped;
  }
  if (dropped == 0) return;
  // Taking many sprites off one by one costs a search of the batch each;
  // when the label holds only its glyphs, all go at once and the kept ones
  // come back in order.
  const bool onlyGlyphs = getChildrenCount() == own;
  if (onlyGlyphs && dropped > kDropOneByOne) {
    // Only the sprites that go are cleaned up; the removal below passes false so that the kept
    // ones are not. The list's references keep all of them alive while they have no parent.
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
      CCSprite* glyph = m_glyphs[i];
      if (glyph && (i >= shown.size() || !shown[i])) glyph->cleanup();
    }
    removeAllChildrenWithCleanup(false);
  }
  for (size_t i = 0; i < m_glyphs.size(); ++i) {
    CCSprite* glyph = m_glyphs[i];
    if (!glyph) continue;
    if (i < shown.size() && shown[i]) {
      if (glyph->getParent() != this) addChild(glyph, static_cast<int>(i), static_cast<int>(i));
      continue;
    }
    // After the bulk removal the sprite has no parent here and just the list's reference is left
    // to give back.
    if (glyph->getParent() == this) removeChild(glyph, true);
    glyph->release();
    m_glyphs[i] = nullptr;
  }
}

void CCLabelBMFont::buildGlyphSprites() {
  m_undrawnGlyphs = 0;
  const size_t count = m_units.size();
  if (!m_configuration) return;
  // Which characters show a glyph: every one the font defines, as many as
  // the atlas has room for beside the children added from outside.
  std::vector<const ccBMFontDef*> shown(count, nullptr);
  size_t own = 0;
  for (CCSprite* glyph : m_glyphs) own += glyph && glyph->getParent() == this;
  const size_t quads = getTextureAtlas()->getTotalQuads();
  // The minimum keeps the unsigned subtraction from wrapping if fewer quads than own sprites are
  // counted.
  const size_t outside = quads - std::min(own, quads);
  const size_t room = CCTextureAtlas::kMaxCapacity -
                      std::min<size_t>(outside, CCTextureAtlas::kMaxCapacity);
  size_t glyphs = 0;
  for (size_t i = 0; i < count; ++i) {
    // Looked up before the room check, so characters the font lacks are logged even past the limit
    // and do not count as undrawn. With room for 3, "abcde" shows a, b and c and leaves 2 undrawn.
    const ccBMFontDef* def = glyphDefinition(m_units[i]);
    if (!def) continue;
    if (glyphs == room) {
      ++m_undrawnGlyphs;
      continue;
    }
    shown[i] = def;
    ++glyphs;
  }
  // Must come before the shrinking and the adding below: the quads of old sprites are given back
  // first.
  dropGlyphs(shown);
  while (!m_glyphs.empty() && !m_glyphs.back()) m_glyphs.pop_back();
  // An atlas sized for a long text that has gone costs its size at every
  // upload: it shrinks to what the label draws now.
  CCTextureAtlas* atlas = getTextureAtlas();
  const auto needed = static_cast<unsigned int>(
      std::max<size_t>(outside + glyphs, kDefaultSpriteBatchCapacity));
  // The factor of four leaves the atlas alone while texts vary moderately: with 100 needed, it
  // shrinks only from a capacity above 400.
  if (atlas->getCapacity() > 4 * needed) atlas->resizeCapacity(needed);
  // Placed after the drop, so an empty text still loses its old sprites.
  if (count == 0) return;
  if (m_glyphs.size() < count) m_glyphs.resize(count, nullptr);
  // Boxes match the units of this build, and `breakLines` reads them by index before it replaces
  // the units.
  m_glyphBoxes.assign(count, GlyphBox());

  // The pen and the font's measures are in pixels; boxes, rectangles, positions and the content
  // size are divided by this factor to give points.
  const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
  const int lineHeight = m_configuration->getCommonHeight();
  int lines = 1;
  // The last unit is not examined, so a closing line break adds no height: "a\nb" counts 2 lines,
  // "a\n" counts 1.
  for (size_t i = 0; i + 1 < count; ++i) {
    if (m_units[i] == '\n') ++lines;
  }
  const ccBMFontDef* space = m_configuration->definitionFor(' ');
  int penX = 0;
  // y grows upwards, so the first line starts highest: 2 lines of height 20 start at 20, and the
  // line break brings the pen to 0.
  int penY = lineHeight * lines - lineHeight;
  int longest = 0;
  const ccBMFontDef* last = nullptr;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t unit = m_units[i];
    if (unit == '\n') {
      penX = 0;
      penY -= lineHeight;
      continue;
    }
    // A font without a space glyph gives a tab no room: it falls through and is skipped for want
    // of a definition.
    if (unit == '\t' && space) {
      penX += kSpacesPerTab * space->xAdvance;
      longest = std::max(longest, penX);
      continue;
    }
    const ccBMFontDef* def = shown[i] ? shown[i] : undrawnDefinition(unit);
    if (!def) continue;
    // `x` is the glyph's centre, so the box's left edge is the pen plus the offset.
    const float x = penX + def->xOffset + def->rect.size.width * 0.5f;
    const float halfWidth = def->rect.size.width * 0.5f;
    m_glyphBoxes[i] = {true, (x - halfWidth) / scale, (x + halfWidth) / scale};
    penX += def->xAdvance;
    // Measured for line breaking, but the size is that of the glyphs drawn.
    if (!shown[i]) continue;
    longest = std::max(longest, penX);
    last = def;
    CCRect rect(def->rect.origin.x / scale + m_imageOffset.x,
                def->rect.origin.y / scale + m_imageOffset.y, def->rect.size.width / scale,
                def->rect.size.height / scale);
    CCSprite* glyph = m_glyphs[i];
    if (!glyph) {
      glyph = new CCSprite();
      glyph->initWithTextureRect(getTexture(), rect);
      m_glyphs[i] = glyph;
      addChild(glyph, static_cast<int>(i), static_cast<int>(i));
    } else {
      // A reused sprite may have been hidden or faded since the last build, so its state is reset
      // before the label's own colour and opacity are applied below.
      glyph->setTextureRect(rect, false, rect.size);
      glyph->setVisible(true);
      glyph->setOpacity(255);
    }
    // The font measures `yOffset` down from the line's top. The rectangle's height is in points,
    // hence the factor back to pixels: line height 20, offset 4 and a 12-pixel glyph on the bottom
    // line give 0 + 16 - 6 = 10.
    const float y = penY + (lineHeight - def->yOffset) - rect.size.height * 0.5f * scale;
    glyph->setPosition(CCPoint(x / scale, y / scale));
    glyph->setOpacityModifyRGB(m_opacityModifyRGB);
    glyph->setColor(m_color);
    if (m_opacity != 255) glyph->setOpacity(m_opacity);
  }

  float width = static_cast<float>(longest);
  // A last glyph wider than its advance sticks out past the pen: with `longest` 50, width 12 and
  // advance 10 the width becomes 52.
  if (last && last->xAdvance < last->rect.size.width) {
    width = longest + last->rect.size.width - last->xAdvance;
  }
  setContentSize(CCSize(width / scale, static_cast<float>(lineHeight * lines) / scale));
}

void CCLabelBMFont::reportMissingGlyph(uint16_t unit) {
  // The list stays sorted because each unit is inserted at the place the binary search found.
  const auto place = std::lower_bound(m_missingGlyphs.begin(), m_missingGlyphs.end(), unit);
  if (place != m_missingGlyphs.end() && *place == unit) return;
  m_missingGlyphs.insert(place, unit);
  if (unit == 0xFFFF) {
    CCLog("CCLabelBMFont: font \"%s\" has no glyph for a character beyond 16 bits or a broken "
          "UTF-8 sequence; the label leaves it out",
          m_fntFile.c_str());
    return;
  }
  // Three bytes and a terminator are enough, as a 16-bit unit needs at most three in UTF-8: 0x20AC
  // becomes E2 82 AC.
  char text[4] = {};
  if (unit < 0x80) {
    text[0] = static_cast<char>(unit);
  } else if (unit < 0x800) {
    text[0] = static_cast<char>(0xC0 | (unit >> 6));
    text[1] = static_cast<char>(0x80 | (unit & 0x3F));
  } else {
    text[0] = static_cast<char>(0xE0 | (unit >> 12));
    text[1] = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    text[2] = static_cast<char>(0x80 | (unit & 0x3F));
  }
  CCLog("CCLabelBMFont: font \"%s\" has no glyph for \"%s\" (U+%04X); the label leaves it out",
        m_fntFile.c_str(), unit < 0x20 ? "" : text, unit);
}

// Layout settings.

void CCLabelBMFont::setAlignment(CCTextAlignment alignment) {
  m_alignment = alignment;
  // Calls the layout directly, since `setString` returns early for an unchanged text.
  layoutLines();
}

void CCLabelBMFont::setWidth(float width) {
  // A width of zero or below turns line breaking off.
  m_width = width;
  layoutLines();
}

void CCLabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
  m_lineBreakWithoutSpaces = breakWithoutSpace;
  layoutLines();
}

void CCLabelBMFont::setScale(float scale) {
  // Set before the layout, which measures boxes times the horizontal scale: a right edge at 80
  // fits a width of 100 at scale 1 but reaches 120 at scale 1.5 and breaks.
  CCSpriteBatchNode::setScale(scale);
  layoutLines();
}

void CCLabelBMFont::setScaleX(float scaleX) {
  CCSpriteBatchNode::setScaleX(scaleX);
  layoutLines();
}

void CCLabelBMFont::setScaleY(float scaleY) {
  CCSpriteBatchNode::setScaleY(scaleY);
  layoutLines();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point) {
  if (point.equals(getAnchorPoint())) return;
  CCSpriteBatchNode::setAnchorPoint(point);
  layoutLines();
}

// Colour.

void CCLabelBMFont::setColor(const ccColor3B& color) {
  // Stored even without children, as the build gives it to glyphs made later. Children that do not
  // implement the colour protocol are skipped.
  m_color = color;
  if (!m_children) return;
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->slots[i])) rgba->setColor(color);
  }
}

void CCLabelBMFont::setOpacity(unsigned char opacity) {
  m_opacity = opacity;
  if (!m_children) return;
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->slots[i])) rgba->setOpacity(opacity);
  }
}

void CCLabelBMFont::setOpacityModifyRGB(bool modify) {
  m_opacityModifyRGB = modify;
  if (!m_children) return;
  ccArray* children = m_children->data();
  for (unsigned int i = 0; i < children->count; ++i) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(children->slots[i])) {
      rgba->setOpacityModifyRGB(modify);
    }
  }
}

// Font.

void CCLabelBMFont::setFntFile(const char* fntFile) {
  if (!fntFile || m_fntFile == fntFile) return;
  CCBMFontConfiguration* configuration = loadFntConfiguration(fntFile);
  if (!configuration) {
    CCLog("CCLabelBMFont: font \"%s\" cannot be loaded; the label keeps \"%s\"", fntFile,
          m_fntFile.c_str());
    return;
  }
  // Configuration and page are both obtained before any member changes, so a failure leaves the
  // label complete with its old font.
  CCTexture2D* texture = pageTexture(configuration, fntFile);
  if (!texture) return;
  configuration->retain();
  if (m_configuration) m_configuration->release();
  m_configuration = configuration;
  m_fntFile = fntFile;
  // Missing characters are remembered per font, so the new one reports its own.
  m_missingGlyphs.clear();
  setTexture(texture);
  // Glyphs are cut from the new page from now on: the old sprites go.
  dropGlyphs({});
  // The text is unchanged, so `setString` would return early; this runs the layout regardless.
  updateString(false);
}

}  // namespace gx
