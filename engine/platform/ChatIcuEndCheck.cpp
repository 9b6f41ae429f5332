#include "engine/platform/ChatIcuEndCheck.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/platform/ChatIcuSyntax.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

// What one piece of a sequence does, on every way through it.
struct Piece {
  bool takes = false;     // it takes a character at least
  bool settles = false;   // where it ends, ICU's place in its text stands there
  bool character = false; // one character or class: a repeat of it reads as it goes
  bool dotAll = false;    // a "." under (?s): repeated, it jumps to the end unread
  bool boundary = false;  // \b or \B
  bool countsAnywhere = false;  // a check under (?w), or repeated
};

// The flags that change how a piece reads; (?flags) holds to the end of
// the group it stands in, past "|".
struct Flags {
  bool freeSpacing = false;
  bool dotAll = false;
  bool unicodeWords = false;
};

Piece character(bool dotAll = false) {
  Piece piece;
  piece.takes = piece.settles = piece.character = true;
  piece.dotAll = dotAll;
  return piece;
}

class EndCheckReader {
 public:
  explicit EndCheckReader(const std::string& source) : m_s(source) {}

  bool mayJudgeTheEndAside() {
    Flags flags;
    alternation(flags);
    return m_aside;
  }

 private:
  // Alternatives up to the ")" that closes the group or the end: a group
  // takes and settles where every alternative does.
  Piece alternation(Flags& flags) {
    Piece group = sequence(flags);
    while (m_at < m_s.size() && m_s[m_at] == '|') {
      ++m_at;
      const Piece other = sequence(flags);
      group.takes = group.takes && other.takes;
      group.settles = group.settles && other.settles;
    }
    group.character = group.dotAll = group.boundary = false;
    return group;
  }

  Piece sequence(Flags& flags) {
    std::vector<Piece> pieces;
    while (m_at < m_s.size() && m_s[m_at] != '|' && m_s[m_at] != ')') {
      if (std::optional<Piece> piece = atom(flags)) pieces.push_back(*piece);
      while (std::optional<int> least = quantifier(flags.freeSpacing)) {
        if (!pieces.empty()) repeat(pieces.back(), *least);
      }
    }
    judge(pieces);
    Piece whole;
    for (const Piece& piece : pieces) whole.takes = whole.takes || piece.takes;
    whole.settles = !pieces.empty() && pieces.back().settles;
    return whole;
  }

  // A check of a boundary counts where the piece before it may leave ICU's
  // place elsewhere and nothing after it must take a character.
  void judge(const std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!pieces[i].boundary) continue;
      const bool settled = i > 0 && pieces[i - 1].settles;
      const bool mustTakeAfter =
          std::any_of(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, pieces.end(),
                      [](const Piece& piece) { return piece.takes; });
      if (pieces[i].countsAnywhere || (!settled && !mustTakeAfter)) m_aside = true;
    }
  }

  // A repeat that may take none settles nothing; one of a group may end
  // after a try of another round; "." under (?s) repeated jumps to the end.
  static void repeat(Piece& piece, int least) {
    if (least == 0) piece.takes = false;
    if (least == 0 || !piece.character || piece.dotAll) piece.settles = false;
    piece.countsAnywhere = piece.boundary;
  }

  bool skippedSpacing(bool freeSpacing) {
    const size_t length = freeSpacing ? icuFreeSpacingLength(m_s, m_at) : 0;
    m_at += length;
    return length > 0;
  }

  bool skippedComment() {
    const size_t length = icuCommentLength(m_s, m_at);
    m_at += length;
    return length > 0;
  }

  // The least count of the quantifier that follows, if one does.
  std::optional<int> quantifier(bool freeSpacing) {
    while (skippedSpacing(freeSpacing) || skippedComment()) {
    }
    return icuQuantifier(m_s, m_at);
  }

  // One piece; none for spacing, comments, empty quotations and flag
  // groups, which ICU reads as nothing.
  std::optional<Piece> atom(Flags& flags) {
    if (skippedSpacing(flags.freeSpacing) || skippedComment()) return std::nullopt;
    const char c = m_s[m_at];
    if (c == '\\') return escape(flags);
    if (c == '(') return group(flags);
    if (c == '[') {
      m_at = std::min(icuSetEnd(m_s, m_at, flags.freeSpacing), m_s.size());
      return character();
    }
    m_at += sequenceLength(static_cast<unsigned char>(c));
    if (c == '^' || c == '$') return Piece{};
    return character(c == '.' && flags.dotAll);
  }

  std::optional<Piece> escape(const Flags& flags) {
    const size_t backslash = m_at;
    const char e = backslash + 1 < m_s.size() ? m_s[backslash + 1] : '\0';
    m_at = backslash + 2;
    Piece piece;
    switch (e) {
      case 'b': case 'B':
        piece.boundary = true;
        piece.countsAnywhere = flags.unicodeWords;
        return piece;
      case 'A': case 'z': case 'Z': case 'G':
        return piece;
      case 'X': case 'R':
        piece.takes = true;
        return piece;
      case 'k':
        m_at = std::min(m_s.find('>', m_at), m_s.size() - 1) + 1;
        return piece;
      case 'Q':
        return quotation();
      default:
        break;
    }
    if (e >= '1' && e <= '9') {
      // A back-reference, which may take nothing; its digits read as one.
      while (m_at < m_s.size() && m_s[m_at] >= '0' && m_s[m_at] <= '9') ++m_at;
      return piece;
    }
    m_at = icuEscapeEnd(m_s, backslash);
    return character();
  }

  // Read as one piece: a repeat after it, which ICU applies to its last
  // character, is taken as applied to all of it (it then settles nothing,
  // as its last character does not, and is taken to take none).
  std::optional<Piece> quotation() {
    const size_t end = std::min(m_s.find("\\E", m_at), m_s.size());
    if (end == m_at) {
      m_at = std::min(end + 2, m_s.size());
      return std::nullopt;
    }
    m_at = std::min(end + 2, m_s.size());
    return character();
  }

  std::optional<Piece> group(Flags& flags) {
    ++m_at;
    Flags inner = flags;
    bool look = false;
    if (m_at < m_s.size() && m_s[m_at] == '?') {
      ++m_at;
      const char kind = m_at < m_s.size() ? m_s[m_at] : '\0';
      const char next = m_at + 1 < m_s.size() ? m_s[m_at + 1] : '\0';
      if (kind == ':' || kind == '>' || kind == '=' || kind == '!') {
        look = kind == '=' || kind == '!';
        ++m_at;
      } else if (kind == '<' && (next == '=' || next == '!')) {
        look = true;
        m_at += 2;
      } else if (kind == '<') {
        m_at = std::min(m_s.find('>', m_at), m_s.size() - 1) + 1;
      } else {
        // Flags: (?isx-w) holds to the enclosing group's end, (?is-x:...) inside.
        bool on = true;
        while (m_at < m_s.size() && m_s[m_at] != ')' && m_s[m_at] != ':') {
          const char flag = m_s[m_at++];
          if (flag == '-') on = false;
          if (flag == 'x') inner.freeSpacing = on;
          if (flag == 's') inner.dotAll = on;
          if (flag == 'w') inner.unicodeWords = on;
        }
        if (m_at >= m_s.size() || m_s[m_at] == ')') {
          flags = inner;
          ++m_at;
          return std::nullopt;
        }
        ++m_at;
      }
    }
    Piece piece = alternation(inner);
    if (m_at < m_s.size()) ++m_at;  // ")"
    if (look) piece = Piece{};
    return piece;
  }

  const std::string& m_s;
  size_t m_at = 0;
  bool m_aside = false;
};

}  // namespace

bool icuMayJudgeTheEndAside(const std::string& source) { return EndCheckReader(source).mayJudgeTheEndAside(); }

}  // namespace gx
