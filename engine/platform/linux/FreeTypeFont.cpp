#include "engine/platform/linux/FreeTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/FontLookup.h"

namespace gx {

namespace {

/// One opened face, shared by every font that uses it; `size` is the pixel
/// size last set on it (faces are drawn at one size at a time).
struct SharedFace {
  FT_Face face = nullptr;
  float size = 0;
  bool failed = false;
};

FT_Library library() {
  static FT_Library const instance = [] {
    FT_Library created = nullptr;
    if (FT_Init_FreeType(&created) != 0) {
      CCLog("Font: FreeType cannot start");
      return static_cast<FT_Library>(nullptr);
    }
    return created;
  }();
  return instance;
}

/// Faces live for the whole process: they are few, and fonts come and go
/// with every label.
std::map<std::string, SharedFace>& sharedFaces() {
  static auto* const faces = new std::map<std::string, SharedFace>();
  return *faces;
}

std::string keyOf(const FontFace& face) { return face.path + "#" + std::to_string(face.index); }

SharedFace& openFace(const std::string& key) {
  SharedFace& shared = sharedFaces()[key];
  if (shared.face || shared.failed) return shared;
  const size_t hash = key.rfind('#');
  const std::string path = key.substr(0, hash);
  const long index = std::stol(key.substr(hash + 1));
  if (!library() || FT_New_Face(library(), path.c_str(), index, &shared.face) != 0) {
    CCLog("Font: cannot open \"%s\"", path.c_str());
    shared.face = nullptr;
    shared.failed = true;
  }
  return shared;
}

}  // namespace

std::unique_ptr<FreeTypeFont> FreeTypeFont::create(const std::string& fontName, float pixelSize) {
  if (!(pixelSize > 0)) {
    CCLog("Font: invalid size %g for \"%s\"", pixelSize, fontName.c_str());
    return nullptr;
  }
  std::unique_ptr<FreeTypeFont> font(new FreeTypeFont());
  font->m_pixelSize = pixelSize;
  for (const FontFace& face : FontLookup::facesFor(fontName)) {
    font->m_faceKeys.push_back(keyOf(face));
  }
  // The first face that opens leads: it gives the line metrics.
  while (!font->m_faceKeys.empty() && !font->face(0)) {
    font->m_faceKeys.erase(font->m_faceKeys.begin());
  }
  if (font->m_faceKeys.empty()) {
    CCLog("Font: no usable font for \"%s\"", fontName.c_str());
    return nullptr;
  }
  const FT_Size_Metrics& metrics = font->face(0)->size->metrics;
  font->m_ascender = static_cast<int>(std::ceil(metrics.ascender / 64.0));
  font->m_lineHeight = static_cast<int>(std::ceil(metrics.height / 64.0));
  return font;
}

FT_Face FreeTypeFont::face(int slot) {
  SharedFace& shared = openFace(m_faceKeys[slot]);
  if (!shared.face) return nullptr;
  if (shared.size != m_pixelSize) {
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(m_pixelSize * 64));
    if (FT_Set_Char_Size(shared.face, 0, size, 72, 72) != 0) {
      // A size FreeType refuses may leave the face at neither size: the
      // next font of any size sets its own again.
      shared.size = 0;
      return nullptr;
    }
    shared.size = m_pixelSize;
  }
  return shared.face;
}

const FreeTypeFont::Glyph& FreeTypeFont::glyph(char32_t character) {
  auto found = m_glyphs.find(character);
  if (found != m_glyphs.end()) return found->second;
  Glyph glyph;
  if (character < 0x20) {
    // Control characters draw nothing; a tab takes the room of a space.
    if (character == '\t') glyph.advance = advance(' ');
    return m_glyphs.emplace(character, glyph).first->second;
  }
  int slot = 0;
  unsigned index = 0;
  for (int candidate = 0; candidate < static_cast<int>(m_faceKeys.size()); ++candidate) {
    FT_Face candidateFace = face(candidate);
    index = candidateFace ? FT_Get_Char_Index(candidateFace, character) : 0;
    if (index != 0) {
      slot = candidate;
      break;
    }
  }
  // A character no face has shows the first face's missing-glyph box.
  render(slot, index, glyph);
  return m_glyphs.emplace(character, std::move(glyph)).first->second;
}

void FreeTypeFont::render(int slot, unsigned index, Glyph& glyph) {
  FT_Face chosen = face(slot);
  if (!chosen || FT_Load_Glyph(chosen, index, FT_LOAD_NO_BITMAP) != 0) return;
  glyph.advance = chosen->glyph->advance.x / 64.0f;
  if (FT_Render_Glyph(chosen->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bitmap = chosen->glyph->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  glyph.left = chosen->glyph->bitmap_left;
  glyph.top = chosen->glyph->bitmap_top;
  glyph.columns = bitmap.width;
  glyph.rows = bitmap.rows;
  glyph.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
    std::copy(source, source + bitmap.width, glyph.coverage.begin() + row * bitmap.width);
  }
}

float FreeTypeFont::advance(char32_t character) { return glyph(character).advance; }

FreeTypeFont::Ink FreeTypeFont::ink(char32_t character) {
  const Glyph& found = glyph(character);
  Ink ink;
  if (found.coverage.empty()) return ink;
  ink.above = found.top;
  ink.below = static_cast<int>(found.rows) - found.top;
  ink.any = true;
  return ink;
}

void FreeTypeFont::draw(char32_t character, float x, int baseline, unsigned char* pixels,
                        int width, int height) {
  const Glyph& found = glyph(character);
  const int left = static_cast<int>(std::lround(x)) + found.left;
  const int top = baseline - found.top;
  for (unsigned row = 0; row < found.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= height) continue;
    const unsigned char* coverage = found.coverage.data() + row * found.columns;
    for (unsigned column = 0; column < found.columns; ++column) {
      const int px = left + static_cast<int>(column);
      if (px < 0 || px >= width || coverage[column] == 0) continue;
      unsigned char* out = pixels + (static_cast<size_t>(y) * width + px) * 4;
      // White over what is there, premultiplied: every channel alike.
      const int value = out[3] + coverage[column] * (255 - out[3]) / 255;
      out[0] = out[1] = out[2] = out[3] = static_cast<unsigned char>(value);
    }
  }
}

}  // namespace gx
