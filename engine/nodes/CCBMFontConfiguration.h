#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/CCGeometry.h"
#include "engine/core/CCObject.h"

namespace gx {

/// One character of a bitmap font: its rectangle in the page image and how
/// it stands on the line (pixels).
struct ccBMFontDef {
  unsigned int charID = 0;
  CCRect rect;
  short xOffset = 0;
  short yOffset = 0;
  short xAdvance = 0;
};

/// The padding of a bitmap font's info line (pixels).
struct ccBMFontPadding {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

/// A bitmap-font description (the text form of the .fnt format) in parsed
/// form: line height, padding, the full path of its one page image, one
/// definition per character, the kerning pairs and the set of codes defined.
/// Immutable once parsed.
///
/// The parser reads the "info face", "common lineHeight", "page id", "char"
/// and "kerning first" lines and ignores the others (the XML and binary
/// forms therefore give no page). A recognised line that lacks a key it needs
/// or whose number does not convert or fit is skipped with a log line naming
/// the file; the rest loads. A font of more than one page is refused.
class CCBMFontConfiguration : public CCObject {
 public:
  /// The parsed font, autoreleased; null (with a log line) when the file
  /// cannot be read or has more than one page.
  static CCBMFontConfiguration* create(const char* fntFile);

  /// The key of a kerning pair: (first << 16) | (second & 0xFFFF), computed
  /// in unsigned arithmetic.
  static uint32_t kerningKey(uint32_t first, uint32_t second) {
    return (first << 16) | (second & 0xFFFFu);
  }

  int getCommonHeight() const { return m_commonHeight; }
  const ccBMFontPadding& getPadding() const { return m_padding; }
  /// Full path of the page image; empty when the file names none.
  const std::string& getAtlasName() const { return m_atlasName; }
  const std::set<unsigned int>& getCharacterSet() const { return m_characterSet; }
  /// The definition of a code, or null.
  const ccBMFontDef* definitionFor(unsigned int code) const;
  /// The kerning table, by `kerningKey`. Stored, never applied to glyphs.
  const std::unordered_map<uint32_t, int>& getKerning() const { return m_kerning; }

 private:
  CCBMFontConfiguration() = default;
  /// Fills the configuration from the file; false (logged) when it cannot
  /// be read or has more than one page.
  bool parseFntFile(const char* fntFile);
  bool parseLine(const std::string& line, const char* fntFile, const std::string& fullPath);

  std::unordered_map<unsigned int, ccBMFontDef> m_fontDefs;
  int m_commonHeight = 0;
  ccBMFontPadding m_padding;
  std::string m_atlasName;
  bool m_hasPage = false;
  std::unordered_map<uint32_t, int> m_kerning;
  std::set<unsigned int> m_characterSet;
};

/// The cached configuration of the file name exactly as given, parsed on
/// first use; null when it cannot be loaded (nothing is cached then).
CCBMFontConfiguration* loadFntConfiguration(const char* fntFile);
/// Releases every cached configuration; the next load parses again.
void purgeFntConfigurationCache();

}  // namespace gx
