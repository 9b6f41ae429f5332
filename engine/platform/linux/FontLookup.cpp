#include "engine/platform/linux/FontLookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr const char* kReplacementFont = "MarkerFelt-Wide";
constexpr const char* kSystemFont = "sans-serif";

bool isFontFile(const std::string& name) {
  if (name.find('/') == std::string::npos && name.find('.') == std::string::npos) return false;
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

/// What the lookup needs to know of one installed font.
struct InstalledFont {
  std::vector<std::string> families;
  std::vector<std::string> names;  // full and PostScript names
  FontFace face;
};

bool faceOf(FcPattern* font, FontFace& face) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
  face.path = reinterpret_cast<const char*>(file);
  face.index = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
  return true;
}

void collectNames(FcPattern* font, const char* object, std::vector<std::string>& names) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
    names.emplace_back(reinterpret_cast<const char*>(value));
  }
}

/// The installed fonts, read once. Nothing of fontconfig is kept: its own
/// state is released at exit.
const std::vector<InstalledFont>& installedFonts() {
  static const std::vector<InstalledFont> fonts = [] {
    std::vector<InstalledFont> out;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE,
                                            FC_INDEX, static_cast<char*>(nullptr));
    FcFontSet* list = FcFontList(nullptr, all, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    for (int i = 0; list && i < list->nfont; ++i) {
      InstalledFont font;
      if (!faceOf(list->fonts[i], font.face)) continue;
      collectNames(list->fonts[i], FC_FAMILY, font.families);
      if (font.families.empty()) continue;
      collectNames(list->fonts[i], FC_FULLNAME, font.names);
      collectNames(list->fonts[i], FC_POSTSCRIPT_NAME, font.names);
      out.push_back(std::move(font));
    }
    if (list) FcFontSetDestroy(list);
    return out;
  }();
  return fonts;
}

bool sameName(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

/// The faces fontconfig offers for a family name (its aliases applied),
/// best first.
std::vector<FontFace> sortedFaces(const std::string& family) {
  std::vector<FontFace> faces;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!sorted) return faces;
  for (int i = 0; i < sorted->nfont; ++i) {
    FontFace face;
    if (faceOf(sorted->fonts[i], face)) faces.push_back(face);
  }
  FcFontSetDestroy(sorted);
  return faces;
}

/// The faces for a name some installed font carries: its family, or the
/// font named by its full or PostScript name followed by its family.
std::vector<FontFace> installedFaces(const std::string& name) {
  for (const InstalledFont& font : installedFonts()) {
    for (const std::string& family : font.families) {
      if (sameName(family, name)) return sortedFaces(name);
    }
  }
  for (const InstalledFont& font : installedFonts()) {
    for (const std::string& fontName : font.names) {
      if (!sameName(fontName, name)) continue;
      std::vector<FontFace> faces = sortedFaces(font.families.front());
      faces.insert(faces.begin(), font.face);
      return faces;
    }
  }
  return {};
}

bool sameFace(const FontFace& a, const FontFace& b) { return a.path == b.path && a.index == b.index; }

/// The faces for a name: an installed font of that name, or the font that
/// fontconfig's aliases put in its place (a metric-compatible family, say).
/// Empty when neither exists and only the default font would answer.
std::vector<FontFace> facesForName(const std::string& name, const std::vector<FontFace>& system) {
  std::vector<FontFace> faces = installedFaces(name);
  if (!faces.empty()) return faces;
  faces = sortedFaces(name);
  if (faces.empty() || (!system.empty() && sameFace(faces.front(), system.front()))) return {};
  return faces;
}

bool s_shared = false;

void finishUnlessShared() {
  if (!s_shared) FcFini();
}

std::vector<FontFace> resolve(const std::string& fontName) {
  static const bool started = [] {
    if (!FcInit()) return false;
    // Finished at exit so that the leak checker sees everything freed
    // (fontconfig holds its patterns' elements by offset, which the checker
    // cannot follow), unless another user still holds its caches.
    std::atexit(finishUnlessShared);
    return true;
  }();
  if (!started) {
    CCLog("Font: fontconfig cannot start");
    return {};
  }
  const std::vector<FontFace> system = sortedFaces(kSystemFont);
  std::vector<FontFace> faces;
  if (isFontFile(fontName)) {
    faces = system;
    faces.insert(faces.begin(), FontFace{fontName, 0});
    return faces;
  }
  faces = facesForName(fontName, system);
  if (faces.empty()) faces = facesForName(kReplacementFont, system);
  if (faces.empty()) faces = system;
  if (faces.empty()) CCLog("Font: no installed font for \"%s\"", fontName.c_str());
  return faces;
}

}  // namespace

void FontLookup::sharedFromNowOn() { s_shared = true; }

std::vector<FontFace> FontLookup::facesFor(const std::string& fontName) {
  static std::map<std::string, std::vector<FontFace>> cache;
  auto found = cache.find(fontName);
  if (found != cache.end()) return found->second;
  std::vector<FontFace> faces = resolve(fontName);
  if (!faces.empty()) cache.emplace(fontName, faces);
  return faces;
}

}  // namespace gx
