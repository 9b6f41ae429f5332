#include "engine/platform/ChatPatternTranslation.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/platform/ChatNonEmptyForm.h"

namespace gx {

namespace {

// RE2 refuses counts above this; ICU takes them. Such an expression stays
// with ICU.
constexpr unsigned long kMostRepeats = 1000;
const char* const kAnyButLineEnd = "[^\\x{A}-\\x{D}\\x{85}\\x{2028}\\x{2029}]";

std::string literal(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(c));
  return text;
}

bool isHexDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// `syntax` as one piece of a sequence.
std::string grouped(const std::string& syntax) {
  return syntax.find('|') == std::string::npos ? syntax : "(?:" + syntax + ")";
}

// `syntax` as one atom that a repeat may follow.
std::string atomic(const std::string& syntax) {
  const bool literal = syntax.rfind("\\x{", 0) == 0 && syntax.find('}') + 1 == syntax.size();
  const bool set = syntax.front() == '[' && syntax.find(']') + 1 == syntax.size();
  return literal || set ? syntax : "(?:" + syntax + ")";
}

// A piece of the expression read backwards (LinearSyntax::startsPattern):
// its ways that take text, and where it can match the empty text. Only
// which texts match counts here, not in which order.
struct Backward {
  enum class Empty { kNever, kAtStart, kAnywhere };
  // The way of a piece that matches nothing (`a^`): it takes no text, yet
  // the automaton reads it, and it claims no place.
  static constexpr const char* kNoWay = "[^\\x{0}-\\x{10FFFF}]";
  std::string taking;  // empty when every way is empty
  Empty empty = Empty::kNever;

  static Backward text(const std::string& syntax) { return {syntax, Empty::kNever}; }
  // The empty sequence.
  static Backward nothing() { return {"", Empty::kAnywhere}; }

  // This followed by `next`: read backwards, `next` comes first. A way
  // takes text when this one does and `next` matches after it (where the
  // text's start is behind), or when this one is empty (at the text's
  // start, the end read backwards) and `next` takes text.
  void followedBy(const Backward& next) {
    std::string ways;
    if (!taking.empty() && (next.empty == Empty::kAnywhere || !next.taking.empty())) {
      const std::string nextAfterText = next.taking.empty()              ? ""
                                        : next.empty == Empty::kAnywhere ? "(?:" + next.taking + ")?"
                                                                         : grouped(next.taking);
      ways = nextAfterText + grouped(taking);
    }
    if (!next.taking.empty() && empty != Empty::kNever) {
      ways += (ways.empty() ? "" : "|") + grouped(next.taking) + (empty == Empty::kAtStart ? "\\z" : "");
    }
    taking = std::move(ways);
    if (next.empty == Empty::kNever) {
      empty = Empty::kNever;
    } else if (next.empty == Empty::kAtStart && empty == Empty::kAnywhere) {
      empty = Empty::kAtStart;
    }
    settle();
  }

  void orElse(const Backward& other) {
    if (taking == kNoWay) taking.clear();
    if (!other.taking.empty() && other.taking != kNoWay) taking += (taking.empty() ? "" : "|") + other.taking;
    empty = std::max(empty, other.empty);
    settle();
  }

  // A piece with no way at all has kNoWay; one that matches the empty text
  // needs none.
  void settle() {
    if (taking.empty() && empty == Empty::kNever) taking = kNoWay;
    if (taking == kNoWay && empty != Empty::kNever) taking.clear();
  }
};

// A recursive-descent reader of the ICU subset whose meaning RE2 shares;
// every reading function answers false on anything outside it.
class Translator {
 public:
  explicit Translator(std::u32string pattern)
      : m_pattern(std::move(pattern)), m_mostFormSize(kFormGrowth * m_pattern.size() + kFormRoom) {}

  std::optional<LinearSyntax> translate() {
    LinearSyntax out;
    ChatNonEmptyForm form = ChatNonEmptyForm::empty();
    Backward backward;
    if (!alternation(out.pattern, form, backward, out.masksMakeNoMatch) || !atEnd()) return std::nullopt;
    out.matchesEmpty = form.matchesEmpty();
    out.nonEmptyPattern = out.matchesEmpty ? form.syntax() : out.pattern;
    if (m_scanned) out.startsPattern = std::move(backward.taking);
    return out;
  }

 private:
  bool atEnd() const { return m_at >= m_pattern.size(); }
  char32_t peek() const { return atEnd() ? 0 : m_pattern[m_at]; }

  // `form`: its ways to match without the empty ones (ChatNonEmptyForm);
  // `monotone`: whether masks make no new match (LinearSyntax).
  bool alternation(std::string& out, ChatNonEmptyForm& form, Backward& backward, bool& monotone) {
    monotone = true;
    for (bool first = true;; first = false) {
      ChatNonEmptyForm branch = ChatNonEmptyForm::empty();
      Backward branchBackward;
      bool branchMonotone = true;
      if (!sequence(out, branch, branchBackward, branchMonotone)) return false;
      if (first) {
        form = std::move(branch);
        backward = std::move(branchBackward);
      } else {
        form.orElse(branch);
        backward.orElse(branchBackward);
      }
      m_scanned = m_scanned && backward.taking.size() <= m_mostFormSize;
      monotone = monotone && branchMonotone;
      if (form.size() > m_mostFormSize) return false;
      if (atEnd() || peek() != '|') return true;
      ++m_at;
      out += '|';
    }
  }

  // A part is monotone when no match of it holds a "*" (a character other
  // than "*", a class without it, "^"), when it is a group of monotone
  // parts, or when it is "." repeated without bound.
  bool sequence(std::string& out, ChatNonEmptyForm& form, Backward& backward, bool& monotone) {
    form = ChatNonEmptyForm::empty();
    backward = Backward::nothing();
    monotone = true;
    while (!atEnd() && peek() != '|' && peek() != ')') {
      std::string atomText;
      ChatNonEmptyForm atomForm;
      Backward atomBackward;
      bool repeatable = true;
      bool atomMonotone = true;
      const bool dot = peek() == '.';
      if (!atom(atomText, atomForm, atomBackward, repeatable, atomMonotone)) return false;
      bool unbounded = false;
      if (!quantifier(atomText, atomForm, atomBackward, repeatable, unbounded)) return false;
      out += atomText;
      form.followedBy(atomText, atomForm);
      backward.followedBy(atomBackward);
      if (form.size() > m_mostFormSize) return false;
      m_scanned = m_scanned && backward.taking.size() <= m_mostFormSize;
      monotone = monotone && (atomMonotone || (dot && unbounded));
    }
    return true;
  }

  bool atom(std::string& out, ChatNonEmptyForm& form, Backward& backward, bool& repeatable, bool& monotone) {
    const char32_t c = m_pattern[m_at++];
    switch (c) {
      case '(': {
        if (peek() == '?') {
          if (m_at + 1 >= m_pattern.size() || m_pattern[m_at + 1] != ':') return false;
          m_at += 2;
        }
        std::string inner;
        if (!alternation(inner, form, backward, monotone) || peek() != ')') return false;
        ++m_at;
        out = "(?:" + inner + ")";
        return true;
      }
      case '[':
        if (!characterClass(out, monotone)) return false;
        break;
      case '.':
        out = kAnyButLineEnd;
        monotone = false;
        break;
      case '^':
        out = "^";
        form = ChatNonEmptyForm::emptyAtStart();
        backward = {"", Backward::Empty::kAtStart};
        repeatable = false;
        return true;
      case '\\': {
        char32_t escaped = 0;
        if (!escape(escaped)) return false;
        out = literal(escaped);
        monotone = escaped != '*';
        break;
      }
      case '$': case ')': case ']': case '{': case '}': case '*': case '+': case '?': case '|':
        return false;
      default:
        out = literal(c);
        break;
    }
    form = ChatNonEmptyForm::text(out);
    backward = Backward::text(out);
    return true;
  }

  // Reads a quantifier, if one follows, onto `atomText`; `form` becomes that
  // of the quantified atom, `unboundedOut` whether it has no upper bound.
  bool quantifier(std::string& atomText, ChatNonEmptyForm& form, Backward& backward, bool repeatable,
                  bool& unboundedOut) {
    if (atEnd()) return true;
    unsigned long least = 0;
    unsigned long most = 0;  // 0 with `unbounded`: no upper bound
    bool unbounded = false;
    std::string written;
    switch (peek()) {
      case '*': unbounded = true; written = "*"; ++m_at; break;
      case '+': least = 1; unbounded = true; written = "+"; ++m_at; break;
      case '?': most = 1; written = "?"; ++m_at; break;
      case '{':
        if (!interval(least, most, unbounded, written)) return false;
        break;
      default:
        return true;
    }
    if (!repeatable) return false;
    const bool nullable = form.matchesEmpty();
    if (nullable && (unbounded || most > 1)) return false;
    const bool lazy = peek() == '?';
    if (lazy) ++m_at;
    const char32_t next = peek();
    if (next == '+' || next == '*' || next == '?' || next == '{') return false;
    form = repeated(atomText, form, least, unbounded ? std::nullopt : std::optional<unsigned long>(most), lazy);
    backward = repeatedBackward(backward, least, unbounded ? std::nullopt : std::optional<unsigned long>(most));
    m_scanned = m_scanned && (unbounded || most <= LinearSyntax::kMostScannedCount);
    atomText += written + (lazy ? "?" : "");
    unboundedOut = unbounded;
    return true;
  }

  // The ways of an atom repeated `least` to `most` times (no `most`: no
  // bound); an atom that can match empty is repeated at most once. Repeats
  // of an atom that takes text take text as soon as there is one: with
  // none allowed, the ways with at least one come before the empty way
  // (greedy) or after it (lazy).
  static ChatNonEmptyForm repeated(const std::string& atomText, const ChatNonEmptyForm& atom, unsigned long least,
                                   std::optional<unsigned long> most, bool lazy) {
    if (most == 0u) return ChatNonEmptyForm::empty();
    if (atom.matchesEmpty() && least >= 1) return atom;
    ChatNonEmptyForm some = atom;
    if (!atom.matchesEmpty()) {
      std::string atLeastOne = atomText;
      if (!most) {
        atLeastOne += "{" + std::to_string(std::max(least, 1ul)) + ",}";
      } else if (*most > 1) {
        atLeastOne += "{" + std::to_string(std::max(least, 1ul)) + "," + std::to_string(*most) + "}";
      }
      if (lazy && atLeastOne != atomText) atLeastOne += '?';
      some = ChatNonEmptyForm::text(atLeastOne);
      if (least >= 1) return some;
    }
    if (lazy) {
      ChatNonEmptyForm form = ChatNonEmptyForm::empty();
      form.orElse(some);
      return form;
    }
    some.orElse(ChatNonEmptyForm::empty());
    return some;
  }

  // The same read backwards: a repeat of an atom that takes text takes
  // text as soon as there is one; one that can be empty is repeated at
  // most once, so its ways that take text are the atom's.
  static Backward repeatedBackward(const Backward& atom, unsigned long least, std::optional<unsigned long> most) {
    Backward out{"", least == 0 ? Backward::Empty::kAnywhere : atom.empty};
    if (most == 0u) return out;
    if (atom.empty != Backward::Empty::kNever) {
      out.taking = atom.taking;
      return out;
    }
    const unsigned long some = std::max(least, 1ul);
    out.taking = atomic(atom.taking);
    if (!most) {
      out.taking += some == 1 ? "+" : "{" + std::to_string(some) + ",}";
    } else if (*most > 1) {
      out.taking += "{" + std::to_string(some) + (some == *most ? "" : "," + std::to_string(*most)) + "}";
    }
    return out;
  }

  bool interval(unsigned long& least, unsigned long& most, bool& unbounded, std::string& written) {
    ++m_at;
    if (!number(least)) return false;
    most = least;
    if (peek() == ',') {
      ++m_at;
      if (peek() == '}') {
        unbounded = true;
      } else if (!number(most) || most < least) {
        return false;
      }
    }
    if (peek() != '}') return false;
    ++m_at;
    written = "{" + std::to_string(least) + (unbounded ? "," : most != least ? "," + std::to_string(most) : "") + "}";
    return true;
  }

  bool number(unsigned long& value) {
    value = 0;
    size_t digits = 0;
    while (!atEnd() && peek() >= '0' && peek() <= '9') {
      value = value * 10 + (peek() - '0');
      ++m_at;
      if (++digits > 4) return false;
    }
    return digits > 0 && value <= kMostRepeats;
  }

  // The character a backslash stands for (the backslash read already).
  bool escape(char32_t& c) {
    if (atEnd()) return false;
    const char32_t e = m_pattern[m_at++];
    switch (e) {
      case 't': c = '\t'; return true;
      case 'n': c = '\n'; return true;
      case 'r': c = '\r'; return true;
      case 'f': c = '\f'; return true;
      case 'a': c = 0x07; return true;
      case 'e': c = 0x1B; return true;
      case 'u': return hexDigits(4, c);
      case 'U': return hexDigits(8, c);
      case 'x':
        if (peek() != '{') return hexDigits(2, c);
        ++m_at;
        if (!hexRun(c) || peek() != '}') return false;
        ++m_at;
        return true;
      default:
        // ASCII punctuation quotes itself; letters, digits and anything
        // else have meanings of their own.
        if (e >= 0x80 || (e >= '0' && e <= '9') || (e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z')) return false;
        c = e;
        return true;
    }
  }

  bool hexDigits(size_t count, char32_t& c) {
    c = 0;
    for (size_t i = 0; i < count; ++i) {
      if (atEnd() || !isHexDigit(peek())) return false;
      c = c * 16 + hexValue(m_pattern[m_at++]);
    }
    return isScalarValue(c);
  }

  bool hexRun(char32_t& c) {
    c = 0;
    size_t digits = 0;
    while (!atEnd() && isHexDigit(peek())) {
      c = c * 16 + hexValue(m_pattern[m_at++]);
      if (++digits > 6) return false;
    }
    return digits > 0 && isScalarValue(c);
  }

  static char32_t hexValue(char32_t d) {
    if (d <= '9') return d - '0';
    return (d | 0x20) - 'a' + 10;
  }

  // Lone surrogates match halves of pairs in ICU's UTF-16 and nothing in
  // RE2's UTF-8.
  static bool isScalarValue(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

  // A class of single characters and ranges (the "[" read already);
  // `starFree` tells whether "*" is outside it.
  bool characterClass(std::string& out, bool& starFree) {
    out = "[";
    const bool negated = peek() == '^';
    if (negated) {
      out += '^';
      ++m_at;
    }
    bool empty = true;
    bool holdsStar = false;
    while (!atEnd() && peek() != ']') {
      char32_t first = 0;
      if (!classMember(first)) return false;
      out += literal(first);
      empty = false;
      char32_t last = first;
      if (peek() == '-') {
        ++m_at;
        if (peek() == ']' || !classMember(last) || last < first) return false;
        out += "-" + literal(last);
      }
      holdsStar = holdsStar || (first <= '*' && '*' <= last);
    }
    if (atEnd() || empty) return false;
    ++m_at;
    out += ']';
    starFree = holdsStar == negated;
    return true;
  }

  // One literal member of a class. ICU gives "[", "&", "-", "$", "{", "}",
  // ":" and "^" meanings of their own inside a set (nested sets,
  // intersections, strings, properties); they count here only quoted.
  bool classMember(char32_t& c) {
    const char32_t m = m_pattern[m_at++];
    switch (m) {
      case '\\': return escape(c);
      case '[': case ']': case '&': case '-': case '$': case '{': case '}': case ':': case '^':
        return false;
      default:
        c = m;
        return true;
    }
  }

  // Nested optional parts make the form without empty matches grow
  // faster than the expression: past this, it stays with ICU.
  static constexpr size_t kFormGrowth = 64;
  static constexpr size_t kFormRoom = 64 << 10;

  std::u32string m_pattern;
  size_t m_mostFormSize;
  size_t m_at = 0;
  bool m_scanned = true;  // whether startsPattern is written
};

}  // namespace

std::optional<LinearSyntax> translateToLinearSyntax(const std::string& icuPattern) {
  std::u32string pattern;
  const auto* bytes = reinterpret_cast<const uint8_t*>(icuPattern.data());
  const int32_t length = static_cast<int32_t>(icuPattern.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return std::nullopt;
    pattern += static_cast<char32_t>(c);
  }
  return Translator(std::move(pattern)).translate();
}

}  // namespace gx
