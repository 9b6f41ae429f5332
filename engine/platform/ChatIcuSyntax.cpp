#include "engine/platform/ChatIcuSyntax.h"

#include <cstdlib>

#include "engine/platform/ChatText.h"

namespace gx {

namespace {

// Of what ICU takes for white space, and for the end of a comment, the
// characters outside ASCII.
constexpr const char* kWideSpaces[] = {"\xc2\x85", "\xe2\x80\x8e", "\xe2\x80\x8f", "\xe2\x80\xa8", "\xe2\x80\xa9"};
constexpr const char* kWideLineEnds[] = {"\xc2\x85", "\xe2\x80\xa8"};

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// The length of the character of `among` at `at`; 0 when none is there.
template <size_t N>
size_t lengthOfAny(const std::string& s, size_t at, const char* const (&among)[N]) {
  for (const char* character : among) {
    const size_t length = std::char_traits<char>::length(character);
    if (s.compare(at, length, character) == 0) return length;
  }
  return 0;
}

// The end of the digits of `isDigit` from `at`, at most `most` of them.
size_t digitsEnd(const std::string& s, size_t at, size_t most, bool (*isDigit)(char)) {
  size_t end = at;
  while (end < s.size() && end - at < most && isDigit(s[end])) ++end;
  return end;
}

// The end of the "{...}" at `at`, or `at` when none opens there.
size_t bracedEnd(const std::string& s, size_t at) {
  if (at >= s.size() || s[at] != '{') return at;
  const size_t close = s.find('}', at);
  return close == std::string::npos ? s.size() : close + 1;
}

// The end of the escape at `at` (a backslash) of one character or class,
// read alone.
size_t singleEscapeEnd(const std::string& s, size_t at) {
  if (at + 1 >= s.size()) return s.size();
  const char e = s[at + 1];
  const size_t next = at + 2;
  switch (e) {
    case 'x':
      return next < s.size() && s[next] == '{' ? bracedEnd(s, next) : digitsEnd(s, next, 2, isHex);
    case 'u':
      return digitsEnd(s, next, 4, isHex);
    case 'U':
      return digitsEnd(s, next, 8, isHex);
    case '0':
      // A third digit only while the value stays within 0377.
      return digitsEnd(s, next, next < s.size() && s[next] <= '3' ? 3 : 2, isOctal);
    case 'N': case 'p': case 'P':
      return bracedEnd(s, next);
    case 'c':
      return next < s.size() ? next + sequenceLength(static_cast<unsigned char>(s[next])) : s.size();
    default:
      return at + 1 + sequenceLength(static_cast<unsigned char>(e));
  }
}

// The value of the escape from `at` (a backslash) to `end` where it is
// written in hexadecimal digits of any length (`\uhhhh`, `\Uhhhhhhhh`,
// `\x{h...}`); -1 for any other escape.
long hexEscapeValue(const std::string& s, size_t at, size_t end) {
  const char e = at + 2 < s.size() ? s[at + 1] : '\0';
  const bool braced = e == 'x' && s[at + 2] == '{';
  if (e != 'u' && e != 'U' && !braced) return -1;
  const size_t first = at + (braced ? 3 : 2);
  const size_t last = braced ? end - 1 : end;
  if (last <= first || last - first > 8) return -1;
  return std::strtol(s.substr(first, last - first).c_str(), nullptr, 16);
}

bool isLeadSurrogate(long value) { return value >= 0xD800 && value <= 0xDBFF; }

bool isTrailSurrogate(long value) { return value >= 0xDC00 && value <= 0xDFFF; }

// The length of what ICU reads as nothing at `at` between two characters
// it may join: a comment, an empty quotation and, under free spacing,
// spacing; 0 when none is there.
size_t lengthOfNothing(const std::string& s, size_t at, bool freeSpacing) {
  if (const size_t spacing = freeSpacing ? icuFreeSpacingLength(s, at) : 0) return spacing;
  if (s.compare(at, 4, "\\Q\\E") == 0) return 4;
  return icuCommentLength(s, at);
}

}  // namespace

size_t icuFreeSpacingLength(const std::string& s, size_t at) {
  if (at >= s.size()) return 0;
  const unsigned char c = s[at];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c != '#') return lengthOfAny(s, at, kWideSpaces);
  size_t end = at + 1;
  while (end < s.size() && s[end] != '\n' && s[end] != '\r' && lengthOfAny(s, end, kWideLineEnds) == 0) {
    end += sequenceLength(static_cast<unsigned char>(s[end]));
  }
  return end - at;
}

size_t icuCommentLength(const std::string& s, size_t at) {
  if (s.compare(at, 3, "(?#") != 0) return 0;
  const size_t close = s.find(')', at);
  return (close == std::string::npos ? s.size() : close + 1) - at;
}

std::optional<IcuQuantifier> icuQuantifier(const std::string& s, size_t& at) {
  if (at >= s.size()) return std::nullopt;
  IcuQuantifier quantifier;
  size_t end = at + 1;
  const char c = s[at];
  if (c == '+') {
    quantifier.least = 1;
  } else if (c == '?') {
    quantifier.most = 1;
  } else if (c == '{') {
    const size_t close = s.find('}', at);
    if (close == std::string::npos) return std::nullopt;
    quantifier.least = std::atoi(s.c_str() + at + 1);
    const size_t comma = s.find(',', at);
    if (comma > close) {
      quantifier.most = quantifier.least;
    } else if (comma + 1 < close) {
      quantifier.most = std::atoi(s.c_str() + comma + 1);
    }
    end = close + 1;
  } else if (c != '*') {
    return std::nullopt;
  }
  if (end < s.size() && (s[end] == '?' || s[end] == '+')) {
    quantifier.lazy = s[end] == '?';
    quantifier.possessive = s[end] == '+';
    ++end;
  }
  at = end;
  return quantifier;
}

size_t icuEscapeEnd(const std::string& s, size_t at, bool freeSpacing) {
  const size_t end = singleEscapeEnd(s, at);
  if (!isLeadSurrogate(hexEscapeValue(s, at, end))) return end;
  size_t trail = end;
  while (const size_t nothing = lengthOfNothing(s, trail, freeSpacing)) trail += nothing;
  if (trail >= s.size() || s[trail] != '\\') return end;
  const size_t trailEnd = singleEscapeEnd(s, trail);
  return isTrailSurrogate(hexEscapeValue(s, trail, trailEnd)) ? trailEnd : end;
}

size_t icuSetEnd(const std::string& s, size_t at, bool freeSpacing) {
  int depth = 0;
  bool first = false;     // the innermost set holds no member yet
  bool negates = false;   // a "^" here is the innermost set's negation
  size_t i = at;
  while (i < s.size()) {
    if (const size_t spacing = freeSpacing ? icuFreeSpacingLength(s, i) : 0) {
      i += spacing;
      continue;
    }
    const char c = s[i];
    if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'Q') {
      const size_t end = s.find("\\E", i + 2);
      if (end == std::string::npos) return std::string::npos;
      if (end > i + 2) first = negates = false;
      i = end + 2;
    } else if (c == '[') {
      ++depth;
      first = negates = true;
      ++i;
    } else if (c == '^' && negates) {
      negates = false;
      ++i;
    } else if (c == ']' && !first) {
      ++i;
      if (--depth == 0) return i;
    } else {
      i = c == '\\' ? singleEscapeEnd(s, i) : i + sequenceLength(static_cast<unsigned char>(c));
      first = negates = false;
    }
  }
  return std::string::npos;
}

}  // namespace gx
