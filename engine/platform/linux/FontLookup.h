#pragma once

#include <string>
#include <vector>

namespace gx {

/// One face of an installed font file.
struct FontFace {
  std::string path;
  int index = 0;
};

/// Resolves the font names the game uses to installed font files through
/// fontconfig. Main thread only.
class FontLookup {
 public:
  /// The faces to draw `fontName` with, best first: the named font, then the
  /// fonts fontconfig offers as fall-backs for characters the first one
  /// lacks (a CJK font among them when one is installed). `fontName` is a
  /// font file path (used as it is when the file exists), a family name
  /// ("Arial", "Marker Felt") or a font's full or PostScript name. A name
  /// that no installed font carries takes the font fontconfig substitutes
  /// for it (a metric-compatible family); when there is none it is replaced
  /// by "MarkerFelt-Wide" in the same way, and then by the system's default
  /// sans-serif font. Empty only when fontconfig finds no font at all.
  static std::vector<FontFace> facesFor(const std::string& fontName);

  /// Another part of the process (the page windows' toolkit) uses fontconfig
  /// from now on and may still hold its caches at exit: fontconfig is then
  /// left to the process's end instead of being finished at exit.
  static void sharedFromNowOn();
};

}  // namespace gx
