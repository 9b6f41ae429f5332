#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

namespace gx {

/// A font at one pixel size, drawn with FreeType: the faces FontLookup gives
/// for a font name, each character taken from the first face that has it.
/// Faces are opened once per process and shared. Main thread only.
class FreeTypeFont {
 public:
  /// The font `fontName` (see FontLookup::facesFor) at `pixelSize` pixels
  /// per em. Null with a log line when the size is not positive or no face
  /// can be opened.
  static std::unique_ptr<FreeTypeFont> create(const std::string& fontName, float pixelSize);

  /// Distance between baselines of consecutive lines, in whole pixels.
  int lineHeight() const { return m_lineHeight; }
  /// Distance from the top of a line to its baseline, in whole pixels, as
  /// the font gives it (accents and rings may reach above it).
  int ascender() const { return m_ascender; }

  /// How far a character's ink reaches from the baseline, in whole pixel
  /// rows: `above` rows at and above it, `below` rows under it (negative
  /// when the ink ends higher). Both 0 when the character draws nothing.
  struct Ink {
    int above = 0;
    int below = 0;
    bool any = false;
  };
  Ink ink(char32_t character);

  /// Horizontal advance of a character, in pixels (control characters: 0,
  /// a tab as much as a space).
  float advance(char32_t character);

  /// Draws a character white into premultiplied RGBA pixels (width x height,
  /// rows top to bottom) with its origin at (x, baseline); ink outside the
  /// pixels is clipped. Coverage adds to what is there. Control characters
  /// draw nothing.
  void draw(char32_t character, float x, int baseline, unsigned char* pixels, int width,
            int height);

 private:
  /// A character's advance and coverage, rendered once per font.
  struct Glyph {
    float advance = 0;
    int left = 0;  // first coverage column, from the pen position
    int top = 0;   // rows of coverage above the baseline
    unsigned columns = 0;
    unsigned rows = 0;
    std::vector<unsigned char> coverage;  // rows x columns, top to bottom
  };

  FreeTypeFont() = default;
  const Glyph& glyph(char32_t character);
  /// Renders glyph `index` of face slot `slot` into `glyph`.
  void render(int slot, unsigned index, Glyph& glyph);
  /// Opens face slot `slot` (once) and sets this font's size on it.
  FT_FaceRec_* face(int slot);

  float m_pixelSize = 0;
  int m_lineHeight = 0;
  int m_ascender = 0;
  std::vector<std::string> m_faceKeys;
  std::unordered_map<char32_t, Glyph> m_glyphs;
};

}  // namespace gx
