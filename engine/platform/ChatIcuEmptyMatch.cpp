#include "engine/platform/ChatIcuEmptyMatch.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/platform/ChatIcuSyntax.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

// What the ways through a piece of syntax can do, the most first in
// either: a way that takes no text and needs nothing (an empty sequence, a
// repeat that may count none), one that takes no text where its
// assertions hold, only ways that take text, no way that can match.
enum class Ways { kAlways, kEmpty, kText, kNever };

Ways either(Ways a, Ways b) { return std::min(a, b); }

Ways followedBy(Ways a, Ways b) {
  if (a == Ways::kNever || b == Ways::kNever) return Ways::kNever;
  if (a == Ways::kText || b == Ways::kText) return Ways::kText;
  return a == Ways::kAlways && b == Ways::kAlways ? Ways::kAlways : Ways::kEmpty;
}

class EmptyWayReader {
 public:
  explicit EmptyWayReader(const std::string& source) : m_s(source) {}

  bool canMatchEmpty() {
    bool freeSpacing = false;
    const Ways ways = alternation(freeSpacing);
    return ways == Ways::kAlways || ways == Ways::kEmpty;
  }

 private:
  // Alternatives up to the ")" that closes the group or the end. A flag
  // group such as (?x) holds to the group's end, past "|".
  Ways alternation(bool& freeSpacing) {
    Ways ways = sequence(freeSpacing);
    while (m_at < m_s.size() && m_s[m_at] == '|') {
      ++m_at;
      ways = either(ways, sequence(freeSpacing));
    }
    return ways;
  }

  // A repeat applies to the last atom, past comments and empty quotations
  // between them, and of a quotation to its last character only.
  Ways sequence(bool& freeSpacing) {
    Ways ways = Ways::kAlways;
    std::optional<Ways> last;
    bool lastIsQuotationTail = false;
    while (m_at < m_s.size() && m_s[m_at] != '|' && m_s[m_at] != ')') {
      if (std::optional<Ways> piece = atom(freeSpacing)) {
        if (last) ways = followedBy(ways, *last);
        last = piece;
        lastIsQuotationTail = m_quotedMore;
      }
      while (std::optional<IcuQuantifier> repeat = quantifier(freeSpacing)) {
        if (repeat->least == 0 && last && !lastIsQuotationTail) last = Ways::kAlways;
      }
    }
    return last ? followedBy(ways, *last) : ways;
  }

  // Skips what (?x) makes nothing: spacing and comments to the line's end.
  bool skippedSpacing(bool freeSpacing) {
    const size_t length = freeSpacing ? icuFreeSpacingLength(m_s, m_at) : 0;
    m_at += length;
    return length > 0;
  }

  // The quantifier that follows, if one does.
  std::optional<IcuQuantifier> quantifier(bool freeSpacing) {
    while (skippedSpacing(freeSpacing) || skippedComment()) {
    }
    return icuQuantifier(m_s, m_at);
  }

  bool skippedComment() {
    const size_t length = icuCommentLength(m_s, m_at);
    m_at += length;
    return length > 0;
  }

  // One atom; none for spacing, comments, empty quotations and flag groups.
  std::optional<Ways> atom(bool& freeSpacing) {
    m_quotedMore = false;
    if (skippedSpacing(freeSpacing) || skippedComment()) return std::nullopt;
    const char c = m_s[m_at];
    if (c == '\\') return escape(freeSpacing);
    if (c == '[') {
      m_at = std::min(icuSetEnd(m_s, m_at, freeSpacing), m_s.size());
      return Ways::kText;
    }
    if (c == '(') return group(freeSpacing);
    if (c == '^' || c == '$') {
      ++m_at;
      return Ways::kEmpty;
    }
    m_at += sequenceLength(static_cast<unsigned char>(c));
    return Ways::kText;
  }

  // The escape at m_at; one that stands for a character or a class of them
  // is one atom, whatever its length.
  std::optional<Ways> escape(bool freeSpacing) {
    const size_t backslash = m_at;
    const char e = backslash + 1 < m_s.size() ? m_s[backslash + 1] : '\0';
    m_at = backslash + 2;
    switch (e) {
      case 'b': case 'B': case 'A': case 'z': case 'Z': case 'G':
        return Ways::kEmpty;
      case 'Q': {
        const size_t end = std::min(m_s.find("\\E", m_at), m_s.size());
        size_t characters = 0;
        for (size_t at = m_at; at < end; at += sequenceLength(static_cast<unsigned char>(m_s[at]))) ++characters;
        m_at = std::min(end + 2, m_s.size());
        if (characters == 0) return std::nullopt;
        m_quotedMore = characters > 1;
        return Ways::kText;
      }
      case 'k': {
        const size_t close = m_s.find('>', m_at);
        const std::string name = m_s.substr(m_at + 1, close == std::string::npos ? 0 : close - m_at - 1);
        m_at = close == std::string::npos ? m_s.size() : close + 1;
        const auto found = m_named.find(name);
        return found == m_named.end() ? Ways::kNever : reference(found->second);
      }
      default:
        break;
    }
    if (e >= '1' && e <= '9') {
      // As ICU reads it: the next digit goes on the group's number while
      // that number is under the count of groups opened so far.
      int64_t number = e - '0';
      while (number < m_groupCount && m_at < m_s.size() && m_s[m_at] >= '0' && m_s[m_at] <= '9') {
        number = number * 10 + (m_s[m_at++] - '0');
      }
      return reference(number);
    }
    m_at = icuEscapeEnd(m_s, backslash, freeSpacing);
    return Ways::kText;
  }

  // A back-reference: it fails where its group did not match, and takes
  // what the group took.
  Ways reference(int64_t number) const {
    const auto found = m_groups.find(number);
    return found == m_groups.end() ? Ways::kNever : found->second;
  }

  // The group that opens at m_at, to its ")".
  std::optional<Ways> group(bool& freeSpacing) {
    ++m_at;
    bool capturing = true;
    bool inner = freeSpacing;
    enum class Look { kNone, kHolds, kHoldsNot } look = Look::kNone;  // a look-around
    std::string name;
    if (m_at < m_s.size() && m_s[m_at] == '?') {
      ++m_at;
      capturing = false;
      const char kind = m_at < m_s.size() ? m_s[m_at] : '\0';
      const char next = m_at + 1 < m_s.size() ? m_s[m_at + 1] : '\0';
      if (kind == ':' || kind == '>' || kind == '=' || kind == '!') {
        look = kind == '=' ? Look::kHolds : kind == '!' ? Look::kHoldsNot : Look::kNone;
        ++m_at;
      } else if (kind == '<' && (next == '=' || next == '!')) {
        look = next == '=' ? Look::kHolds : Look::kHoldsNot;
        m_at += 2;
      } else if (kind == '<') {
        const size_t close = m_s.find('>', m_at);
        name = m_s.substr(m_at + 1, close == std::string::npos ? 0 : close - m_at - 1);
        m_at = close == std::string::npos ? m_s.size() : close + 1;
        capturing = true;
      } else {
        // Flags: (?ix-s) holds to the enclosing group's end, (?ix-s:...) inside.
        bool on = true;
        while (m_at < m_s.size() && m_s[m_at] != ')' && m_s[m_at] != ':') {
          if (m_s[m_at] == '-') on = false;
          if (m_s[m_at] == 'x') inner = on;
          ++m_at;
        }
        if (m_at >= m_s.size() || m_s[m_at] == ')') {
          freeSpacing = inner;
          ++m_at;
          return std::nullopt;
        }
        ++m_at;
      }
    }
    const int number = capturing ? ++m_groupCount : 0;
    if (!name.empty()) m_named[name] = number;
    const Ways ways = alternation(inner);
    if (m_at < m_s.size()) ++m_at;  // ")"
    if (capturing) m_groups[number] = ways;
    if (look == Look::kHolds) return ways == Ways::kNever ? Ways::kNever : Ways::kEmpty;
    if (look == Look::kHoldsNot) return ways == Ways::kAlways ? Ways::kNever : Ways::kEmpty;
    return ways;
  }

  const std::string& m_s;
  size_t m_at = 0;
  bool m_quotedMore = false;  // the last atom read is a quotation of more than one character
  int m_groupCount = 0;              // capturing groups opened so far
  std::map<int64_t, Ways> m_groups;  // by number, once closed
  std::map<std::string, int> m_named;
};

}  // namespace

bool icuCanMatchEmpty(const std::string& source) { return EmptyWayReader(source).canMatchEmpty(); }

}  // namespace gx
