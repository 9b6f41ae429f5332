#pragma once

#include <cstdint>

#include "engine/platform/linux/RgbaPicture.h"

namespace gx {

class FreeTypeFont;

/// Width and height of laid-out text, in pixels.
struct TextExtent {
  float width = 0;
  float height = 0;
};

/// Measures UTF-8 text: it is split at every "\n" and each piece is
/// word-wrapped at `constraint.width` (CJK text breaks between characters,
/// an over-long word between letters); the width is that of the widest line.
/// Spaces take their width like any other character, a text's trailing ones
/// too; only spaces where the wrap broke a line, and those past the wrapping
/// width at a piece's end, hang beyond the edge and count for nothing.
/// Each piece holds no more lines than fit in `constraint.height` (at least
/// one); the lines stand one line height apart, and the height is theirs
/// together, grown where ink reaches past a line's top or bottom (accents
/// above the font's ascender, say) so that a clear row stays above and below
/// all ink. renderTextToBitmap lays out and draws text to this measure.
TextExtent measureTextLines(const char* text, FreeTypeFont& font, const TextExtent& constraint);

/// Renders UTF-8 text white on transparent into premultiplied RGBA pixels.
/// A requested width or height of 0 means as large as the text needs; a
/// larger request makes the bitmap that size. `alignment`: high nibble
/// vertical placement (1 top, 3 centre, anything else bottom), low nibble
/// horizontal (2 right, 3 centre, anything else left). False with a log line
/// for null text, no usable font, or a bitmap that cannot be made (a side of
/// 0 or above 65535 pixels); false without a log line for an empty text with
/// no requested width (an empty label shows nothing).
bool renderTextToBitmap(const char* text, uint32_t requestedWidth, uint32_t requestedHeight,
                        int alignment, const char* fontName, float fontSize, RgbaPicture& out);

}  // namespace gx
