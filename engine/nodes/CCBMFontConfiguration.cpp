/*
 * Turns a text bitmap-font description into lookup tables and caches the result by file name. On a
 * cache miss, loadFntConfiguration has create build an object, whose parseFntFile reads the whole
 * file, turns away the XML and binary forms by their first characters and passes the rest to
 * parseLine one line at a time. parseLine picks a branch by the line's prefix and fills the
 * members through helpers that find a key's text and convert it within a range. False from
 * parseLine refuses the whole font, while a skipped or unknown line returns true and parsing goes
 * on.
 */
#include "engine/nodes/CCBMFontConfiguration.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/core/CCDictionary.h"
#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

// Created by the first load; null before that and again after a purge.
CCDictionary* s_configurations = nullptr;

// "XML" or "binary" for the .fnt forms other than the text one, else null.
const char* otherFntForm(const std::string& contents) {
  if (contents.compare(0, 3, "BMF") == 0) return "binary";
  // Steps over a UTF-8 byte order mark, so that XML is recognised behind it and any leading white
  // space.
  size_t first = contents.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  first = contents.find_first_not_of(" \t\r\n", first);
  return first != std::string::npos && contents[first] == '<' ? "XML" : nullptr;
}

// The value of `key` (for example "x=") on the line: the text after it up to
// the next space or the end of the line. The key counts only at the start of
// the line or after a space.
bool findValue(const std::string& line, const char* key, std::string* value) {
  const std::string text(key);
  size_t at = 0;
  while ((at = line.find(text, at)) != std::string::npos) {
    // In "idx=3 x=7" the first "x=" follows a 'd' and is passed over, so the value is "7".
    if (at == 0 || line[at - 1] == ' ') {
      // A key followed at once by a space is found with an empty value, which the number
      // converters refuse.
      const size_t start = at + text.size();
      const size_t end = line.find(' ', start);
      *value = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
      return true;
    }
    at += text.size();
  }
  return false;
}

// A decimal integer within [low, high]; a fraction after it ("12.5", as
// some font tools write) is dropped, leaving the integer part.
bool toInteger(const std::string& text, long long low, long long high, long long* out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would look
  // like a new one.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // "-12.5" gives -12 and "12." gives 12, but ".5" is refused because strtoll reads no digits
  // before the point.
  if (end != text.c_str() && *end == '.') {
    ++end;
    while (*end >= '0' && *end <= '9') ++end;
  }
  // Text left over after the number or a value out of range fails too, and `out` then keeps its
  // old value.
  if (errno != 0 || end == text.c_str() || *end != '\0' || value < low || value > high) {
    return false;
  }
  *out = value;
  return true;
}

bool toFloat(const std::string& text, float* out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(text.c_str(), &end);
  // The whole text must be consumed, so "12px" fails.
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  *out = value;
  return true;
}

// False covers both a missing key and an unreadable value; the callers treat the two alike.
bool readInt(const std::string& line, const char* key, long long low, long long high,
             long long* out) {
  std::string value;
  return findValue(line, key, &value) && toInteger(value, low, high, out);
}

bool readFloat(const std::string& line, const char* key, float* out) {
  std::string value;
  return findValue(line, key, &value) && toFloat(value, out);
}

bool startsWith(const std::string& line, const char* prefix) {
  // A line shorter than the prefix compares unequal, so no length check is needed.
  return line.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

CCBMFontConfiguration* CCBMFontConfiguration::create(const char* fntFile) {
  auto* configuration = new CCBMFontConfiguration();
  if (!configuration->parseFntFile(fntFile)) {
    // Gives up the reference from `new`, which destroys the half-filled object.
    configuration->release();
    return nullptr;
  }
  configuration->autorelease();
  return configuration;
}

const ccBMFontDef* CCBMFontConfiguration::definitionFor(unsigned int code) const {
  const auto found = m_fontDefs.find(code);
  return found == m_fontDefs.end() ? nullptr : &found->second;
}

bool CCBMFontConfiguration::parseFntFile(const char* fntFile) {
  if (!fntFile) {
    CCLog("CCBMFontConfiguration: no font file given");
    return false;
  }
  CCFileUtils* files = CCFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(fntFile);
  unsigned long size = 0;
  std::unique_ptr<unsigned char[]> data(files->getFileData(fullPath.c_str(), "rb", &size));
  if (!data) {
    CCLog("CCBMFontConfiguration: font file \"%s\" cannot be read", fntFile);
    return false;
  }
  const std::string contents(reinterpret_cast<const char*>(data.get()), size);
  if (const char* form = otherFntForm(contents)) {
    CCLog("CCBMFontConfiguration: font file \"%s\" is in the %s form; only the text form of .fnt files is read",
          fntFile, form);
    return false;
  }
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    // A last line without a newline is still parsed; start then passes the end and the loop stops.
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    // With CRLF line ends the '\r' would stick to the last value of the line and make its
    // conversion fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!parseLine(line, fntFile, fullPath)) return false;
    start = end + 1;
  }
  return true;
}

bool CCBMFontConfiguration::parseLine(const std::string& line, const char* fntFile,
                                      const std::string& fullPath) {
  if (startsWith(line, "info face")) {
    std::string value;
    long long sides[4] = {0, 0, 0, 0};
    bool readable = findValue(line, "padding=", &value);
    size_t at = 0;
    for (int i = 0; readable && i < 4; ++i) {
      // The first three numbers must each end at a comma. The fourth takes all that remains, so a
      // fifth number makes the padding unreadable.
      const size_t comma = i < 3 ? value.find(',', at) : value.size();
      readable = comma != std::string::npos &&
                 toInteger(value.substr(at, comma - at), INT_MIN, INT_MAX, &sides[i]);
      at = comma + 1;
    }
    if (!readable) {
      CCLog("CCBMFontConfiguration: \"%s\": info line without a readable padding skipped", fntFile);
      return true;
    }
    // The info line lists top, right, bottom and left.
    const int top = static_cast<int>(sides[0]), right = static_cast<int>(sides[1]);
    const int bottom = static_cast<int>(sides[2]), left = static_cast<int>(sides[3]);
    // The structure starts with left, so "1,2,3,4" is stored as {4, 1, 2, 3}.
    m_padding = {left, top, right, bottom};
  } else if (startsWith(line, "common lineHeight")) {
    long long height = 0;
    if (!readInt(line, "lineHeight=", INT_MIN, INT_MAX, &height)) {
      CCLog("CCBMFontConfiguration: \"%s\": common line without a readable lineHeight skipped",
            fntFile);
      return true;
    }
    m_commonHeight = static_cast<int>(height);
  } else if (startsWith(line, "page id")) {
    // Only a page line whose name was read sets this flag, so a skipped one does not count towards
    // the limit.
    if (m_hasPage) {
      CCLog("CCBMFontConfiguration: \"%s\" has more than one page", fntFile);
      return false;
    }
    // The name is taken between the quotes rather than with findValue, which would cut it at a
    // space.
    const size_t open = line.find('"');
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close == std::string::npos) {
      CCLog("CCBMFontConfiguration: \"%s\": page line without a quoted file name skipped", fntFile);
      return true;
    }
    const std::string image = line.substr(open + 1, close - open - 1);
    m_atlasName =
        CCFileUtils::sharedFileUtils()->fullPathFromRelativeFile(image.c_str(), fullPath.c_str());
    m_hasPage = true;
  } else if (startsWith(line, "chars c")) {
    // Must be tested before "char", which also matches these lines and would log them as
    // unreadable characters.
    return true;
  } else if (startsWith(line, "char")) {
    long long id = 0, xOffset = 0, yOffset = 0, xAdvance = 0, page = 0;
    // Filled locally, so a line that fails halfway leaves no partial definition in the tables.
    ccBMFontDef def;
    std::string pageValue;
    if (!readInt(line, "id=", 0, UINT_MAX, &id) || !readFloat(line, "x=", &def.rect.origin.x) ||
        !readFloat(line, "y=", &def.rect.origin.y) ||
        !readFloat(line, "width=", &def.rect.size.width) ||
        !readFloat(line, "height=", &def.rect.size.height) ||
        !readInt(line, "xoffset=", SHRT_MIN, SHRT_MAX, &xOffset) ||
        !readInt(line, "yoffset=", SHRT_MIN, SHRT_MAX, &yOffset) ||
        !readInt(line, "xadvance=", SHRT_MIN, SHRT_MAX, &xAdvance) ||
        (findValue(line, "page=", &pageValue) && !toInteger(pageValue, 0, INT_MAX, &page))) {
      CCLog("CCBMFontConfiguration: \"%s\": char line with a missing or unreadable value skipped",
            fntFile);
      return true;
    }
    // A line without "page=" keeps the initial 0 and is accepted.
    if (page != 0) {
      CCLog("CCBMFontConfiguration: \"%s\" draws characters from more than one page", fntFile);
      return false;
    }
    def.charID = static_cast<unsigned int>(id);
    // The ranges given to readInt above keep these casts from changing a value.
    def.xOffset = static_cast<short>(xOffset);
    def.yOffset = static_cast<short>(yOffset);
    def.xAdvance = static_cast<short>(xAdvance);
    // A repeated code replaces the earlier definition, and the set gains the same code, so both
    // hold the same characters.
    m_fontDefs[def.charID] = def;
    m_characterSet.insert(def.charID);
  } else if (startsWith(line, "kerning first")) {
    long long first = 0, second = 0, amount = 0;
    if (!readInt(line, "first=", INT_MIN, INT_MAX, &first) ||
        !readInt(line, "second=", INT_MIN, INT_MAX, &second) ||
        !readInt(line, "amount=", INT_MIN, INT_MAX, &amount)) {
      CCLog("CCBMFontConfiguration: \"%s\": kerning line with a missing or unreadable value skipped",
            fntFile);
      return true;
    }
    // The pair 65, 86 gets the key 65 * 65536 + 86 = 4259926. Only the low 16 bits of each code
    // count, and a later line with the same key replaces the amount.
    m_kerning[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
        static_cast<int>(amount);
  }
  return true;
}

CCBMFontConfiguration* loadFntConfiguration(const char* fntFile) {
  if (!fntFile) return nullptr;
  if (!s_configurations) s_configurations = new CCDictionary();
  if (auto* cached = static_cast<CCBMFontConfiguration*>(s_configurations->objectForKey(fntFile))) {
    return cached;
  }
  CCBMFontConfiguration* configuration = CCBMFontConfiguration::create(fntFile);
  // A failed load is not remembered, so the next call for that name reads the file and logs again.
  if (configuration) s_configurations->setObject(configuration, fntFile);
  return configuration;
}

void purgeFntConfigurationCache() {
  if (s_configurations) {
    s_configurations->release();
    // Makes the next load create a new dictionary instead of using the released one.
    s_configurations = nullptr;
  }
}

}  // namespace gx
