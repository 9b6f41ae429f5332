#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ccTypes.h"
#include "engine/rendering/CCProtocols.h"
#include "engine/rendering/CCSpriteBatchNode.h"

namespace gx {

class CCBMFontConfiguration;
struct ccBMFontDef;
class CCSprite;

/// Width of a label that breaks no line.
constexpr float kCCLabelAutomaticWidth = -1;

/// A text in a bitmap font: a batch node over the font's page image with one
/// glyph sprite per visible character, cut by the character's rectangle and
/// placed by the font's offsets, advances and line height (kerning pairs
/// are not applied). The text is decoded from UTF-8; code points beyond
/// 16 bits and broken sequences show no glyph. A carriage return shows
/// nothing and takes no room; a tab takes the room of four spaces. Any other
/// character the font has no glyph for is left out, logged once per label
/// and font.
///
/// With a width above 0 lines are broken so that none is wider (between
/// words, or anywhere with `setLineBreakWithoutSpace`), then each line is
/// shifted for centre or right alignment. Glyph sprites are kept by index
/// (tag and z order are the character's index in the laid-out text) and
/// reused by later texts; a sprite the new text has no glyph for (past its
/// end, a line break) is let go, so that every glyph of a text of up to
/// `CCTextureAtlas::kMaxCapacity` glyphs is drawn, whatever the label showed
/// before and however it is laid out. The label works only on its own
/// glyphs, so children added from outside are left alone (they take room in
/// the atlas).
///
/// Colour, opacity and the opacity-modifies-RGB flag go to every glyph (and
/// every other child with colour). The label is never culled.
class CCLabelBMFont : public CCSpriteBatchNode, public CCLabelProtocol, public CCRGBAProtocol {
 public:
  CCLabelBMFont();
  ~CCLabelBMFont() override;

  /// No text and no font until `setFntFile`.
  static CCLabelBMFont* create();
  /// An autoreleased label; null (with a log line) when the font or its
  /// page image cannot be loaded.
  static CCLabelBMFont* create(const char* text, const char* fntFile,
                               float width = kCCLabelAutomaticWidth,
                               CCTextAlignment alignment = kCCTextAlignmentLeft,
                               CCPoint imageOffset = CCPoint());
  /// Empties the cache of parsed fonts.
  static void purgeCachedData();

  bool initWithString(const char* text, const char* fntFile, float width,
                      CCTextAlignment alignment, CCPoint imageOffset);

  // Text.

  /// Shows the text (null counts as empty) and lays it out; the text it
  /// shows already changes nothing.
  void setString(const char* text) override;
  /// With `fromUpdate` the text is built without running the layout (and
  /// built again even when it is the text shown).
  virtual void setString(const char* text, bool fromUpdate);
  /// With `fromUpdate`, builds the glyphs from the decoded units; otherwise
  /// lays the text as set out (layoutLines).
  virtual void updateString(bool fromUpdate);
  /// The text as set, without the line breaks the layout inserted.
  const char* getString() override { return m_initialString.c_str(); }
  virtual void setCString(const char* text) { setString(text); }
  /// Rebuilds the glyphs from the text as set, breaks lines to the width
  /// and aligns them; logs the characters left undrawn (one line), whichever
  /// setting asked for the layout.
  virtual void layoutLines();
  /// Places a glyph sprite for every character the font defines, up to the
  /// most one atlas draws (`CCTextureAtlas::kMaxCapacity` sprites, the
  /// label's own and any other child), lets go of the sprites the text does
  /// not use and sets the content size from the glyphs placed. The empty
  /// text leaves the size as it was.
  void buildGlyphSprites();

  // Layout settings; each lays the text out again.

  virtual void setAlignment(CCTextAlignment alignment);
  virtual void setWidth(float width);
  virtual void setLineBreakWithoutSpace(bool breakWithoutSpace);
  void setScale(float scale) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  /// Lays out again only when the point changes.
  void setAnchorPoint(const CCPoint& point) override;

  // Colour.

  void setColor(const ccColor3B& color) override;
  ccColor3B getColor() override { return m_color; }
  unsigned char getOpacity() override { return m_opacity; }
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() override { return m_opacityModifyRGB; }

  // Font.

  /// Switches to another font and lays the text out again. A null or
  /// unchanged name does nothing; a font or page image that cannot be
  /// loaded keeps the current font (with a log line).
  void setFntFile(const char* fntFile);
  const char* getFntFile() const { return m_fntFile.c_str(); }
  CCBMFontConfiguration* getConfiguration() const { return m_configuration; }

  /// The text being laid out, as 16-bit units (with inserted line breaks).
  const std::vector<uint16_t>& getUnits() const { return m_units; }
  /// The glyph sprite of the character at `index` of the units, or null
  /// when it shows none.
  CCSprite* glyphAt(unsigned int index) const;

 private:
  /// Breaks the units into lines no wider than the width.
  void breakLines();
  /// Shifts each line for centre or right alignment.
  void alignLines();
  /// The font's glyph for `unit`, or null (logged once when the font lacks
  /// it; line breaks, carriage returns and tabs have none).
  const ccBMFontDef* glyphDefinition(uint16_t unit);
  /// The glyph of `unit` when the last build left characters undrawn (a
  /// character past the atlas is still measured), else null.
  const ccBMFontDef* undrawnDefinition(uint16_t unit) const;
  /// Lets go of every glyph sprite whose index shows no glyph in `shown`.
  void dropGlyphs(const std::vector<const ccBMFontDef*>& shown);
  /// Logs the characters the last build left undrawn, if any (one line).
  void reportUndrawnGlyphs() const;
  /// Logs that the font has no glyph for `unit`, once per label, font and
  /// character.
  void reportMissingGlyph(uint16_t unit);

  /// The room a tab takes, in spaces.
  static constexpr int kSpacesPerTab = 4;
  /// Above this many sprites to let go at once, a label that holds only its
  /// glyphs takes them all off and puts the kept ones back.
  static constexpr size_t kDropOneByOne = 16;

  unsigned char m_opacity = 0;
  ccColor3B m_color = {255, 255, 255};
  bool m_opacityModifyRGB = false;
  std::vector<uint16_t> m_units;
  std::string m_fntFile;
  std::string m_initialString;
  CCTextAlignment m_alignment = kCCTextAlignmentLeft;
  float m_width = kCCLabelAutomaticWidth;
  CCBMFontConfiguration* m_configuration = nullptr;
  bool m_lineBreakWithoutSpaces = false;
  CCPoint m_imageOffset;
  /// The glyph sprites by index, retained.
  std::vector<CCSprite*> m_glyphs;
  /// Where each character of the units stands horizontally, in the label's
  /// points before its scale (set for every character the font has a glyph
  /// for, drawn or not): what line breaking measures.
  struct GlyphBox {
    bool glyph = false;
    float left = 0;
    float right = 0;
  };
  std::vector<GlyphBox> m_glyphBoxes;
  /// Characters the last build left without a glyph for want of room.
  unsigned int m_undrawnGlyphs = 0;
  /// The characters the font lacks that were logged, in order.
  std::vector<uint16_t> m_missingGlyphs;
};

/// Decodes UTF-8 text up to its terminating zero into 16-bit units. A lead
/// byte's sequence length sets the step; a sequence that is malformed, cut
/// short by the terminator or beyond 16 bits gives 0xFFFF.
std::vector<uint16_t> ccUtf8ToUtf16(const char* text);

}  // namespace gx
