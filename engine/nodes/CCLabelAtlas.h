#pragma once

#include <string>

#include "engine/rendering/CCAtlasNode.h"
#include "engine/rendering/CCProtocols.h"

namespace gx {

/// A text drawn from a character map: a texture cut into equal cells, one
/// per character code from a first code on, left to right and top to
/// bottom. Every byte of the text is one cell and one quad, side by side at
/// the cell width; the whole text is one draw call. Suits counters and
/// other fixed-width texts.
///
/// A byte below the first code wraps to the end of the 256-cell range
/// ((byte - first) modulo 256), and a cell beyond the texture samples its
/// clamped edge.
class CCLabelAtlas : public CCAtlasNode, public CCLabelProtocol {
 public:
  /// An autoreleased label over the character-map image, with cells of
  /// `itemWidth` x `itemHeight` points starting at `startCharMap`; null
  /// when the image cannot be used.
  static CCLabelAtlas* create(const char* text, const char* charMapFile, unsigned int itemWidth,
                              unsigned int itemHeight, unsigned int startCharMap);
  /// The same from a property-list configuration ("textureFilename",
  /// relative to the configuration's folder, "itemWidth" and "itemHeight"
  /// in pixels, "firstChar"); null with a log line naming the file when it
  /// cannot be read or lacks a key.
  static CCLabelAtlas* create(const char* text, const char* fntFile);

  bool initWithString(const char* text, const char* charMapFile, unsigned int itemWidth,
                      unsigned int itemHeight, unsigned int startCharMap);
  bool initWithString(const char* text, const char* fntFile);

  /// Shows the text: the atlas grows to hold it, the quads are rebuilt and
  /// the content size becomes (bytes x item width, item height). Null
  /// counts as empty. A text the atlas cannot hold (more than
  /// `CCTextureAtlas::kMaxCapacity` bytes, or no memory to grow) is refused
  /// with a log line: the label keeps its text, its size and its drawing.
  void setString(const char* text) override;
  const char* getString() override { return m_string.c_str(); }

  /// Writes one quad per byte of the text.
  void updateAtlasValues() override;

 private:
  std::string m_string;
  unsigned int m_mapStartChar = 0;
};

}  // namespace gx
