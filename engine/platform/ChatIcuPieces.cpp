#include "engine/platform/ChatIcuPieces.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/platform/ChatIcuSyntax.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

IcuPiece pieceOf(IcuPiece::Kind kind) {
  IcuPiece piece;
  piece.kind = kind;
  return piece;
}

IcuPiece repeated(IcuPiece part, int least, int most) {
  IcuPiece piece = pieceOf(IcuPiece::Kind::kRepeat);
  piece.least = least;
  piece.most = most;
  piece.parts.push_back(std::move(part));
  return piece;
}

// The flags that change what a piece does; (?flags) holds to the end of
// the group it stands in, past "|".
struct Flags {
  bool freeSpacing = false;
  bool dotAll = false;
  bool multiLine = false;
  bool unicodeWords = false;
};

// Reads the line's syntax into pieces.
class SyntaxReader {
 public:
  explicit SyntaxReader(const std::string& source) : m_s(source) {}

  IcuPiece line() {
    Flags flags;
    return alternation(flags);
  }

 private:
  // A group of one alternative, or a sequence of one piece, is that piece.
  IcuPiece alternation(Flags& flags) {
    IcuPiece group = pieceOf(IcuPiece::Kind::kAlternation);
    group.parts.push_back(sequence(flags));
    while (m_at < m_s.size() && m_s[m_at] == '|') {
      ++m_at;
      group.parts.push_back(sequence(flags));
    }
    if (group.parts.size() > 1) return group;
    IcuPiece only = std::move(group.parts.front());
    only.dotAll = false;  // a group is no "."
    return only;
  }

  IcuPiece sequence(Flags& flags) {
    IcuPiece sequence = pieceOf(IcuPiece::Kind::kSequence);
    while (m_at < m_s.size() && m_s[m_at] != '|' && m_s[m_at] != ')') {
      if (std::optional<IcuPiece> piece = atom(flags)) {
        joinLastReadings(sequence.parts);
        sequence.parts.push_back(std::move(*piece));
      }
      while (std::optional<IcuQuantifier> quantifier = quantifierAfter(flags.freeSpacing)) {
        if (!sequence.parts.empty()) sequence.parts.back() = repeat(std::move(sequence.parts.back()), *quantifier);
      }
    }
    joinLastReadings(sequence.parts);
    return sequence.parts.size() == 1 ? std::move(sequence.parts.front()) : sequence;
  }

  // Two readings one after another, no repeat on either, read as one: the
  // first one's ways at the end stop at the second. Only the last two
  // pieces are joined, once no repeat can come after them.
  static void joinLastReadings(std::vector<IcuPiece>& parts) {
    const auto plain = [](const IcuPiece& piece) { return piece.kind == IcuPiece::Kind::kReads && !piece.lineBreak; };
    if (parts.size() >= 2 && plain(parts.back()) && plain(parts[parts.size() - 2])) parts.pop_back();
  }

  // A greedy "*" or "+" of a "." under (?s) jumps to the end without
  // reading, then gives characters back one by one, reading each; "{n,}"
  // reads each turn, but is taken as jumping too.
  static IcuPiece repeat(IcuPiece piece, const IcuQuantifier& quantifier) {
    if (piece.dotAll && quantifier.most < 0 && !quantifier.lazy && !quantifier.possessive) {
      IcuPiece jump = repeated(pieceOf(IcuPiece::Kind::kJumps), 0, 1);
      if (quantifier.least == 0) return jump;
      IcuPiece sequence = pieceOf(IcuPiece::Kind::kSequence);
      sequence.parts.push_back(std::move(piece));
      sequence.parts.push_back(std::move(jump));
      return sequence;
    }
    return repeated(std::move(piece), quantifier.least, quantifier.most);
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

  std::optional<IcuQuantifier> quantifierAfter(bool freeSpacing) {
    while (skippedSpacing(freeSpacing) || skippedComment()) {
    }
    return icuQuantifier(m_s, m_at);
  }

  // One piece; none for spacing, comments, empty quotations and flag
  // groups, which ICU reads as nothing.
  std::optional<IcuPiece> atom(Flags& flags) {
    if (skippedSpacing(flags.freeSpacing) || skippedComment()) return std::nullopt;
    const char c = m_s[m_at];
    if (c == '\\') return escape(flags);
    if (c == '(') return group(flags);
    if (c == '[') {
      m_at = std::min(icuSetEnd(m_s, m_at, flags.freeSpacing), m_s.size());
      return pieceOf(IcuPiece::Kind::kReads);
    }
    m_at += sequenceLength(static_cast<unsigned char>(c));
    if (c == '$') return pieceOf(IcuPiece::Kind::kNothing);
    if (c == '^') return pieceOf(flags.multiLine ? IcuPiece::Kind::kMoves : IcuPiece::Kind::kNothing);
    IcuPiece piece = pieceOf(IcuPiece::Kind::kReads);
    piece.dotAll = c == '.' && flags.dotAll;
    return piece;
  }

  std::optional<IcuPiece> escape(const Flags& flags) {
    const size_t backslash = m_at;
    const char e = backslash + 1 < m_s.size() ? m_s[backslash + 1] : '\0';
    m_at = backslash + 2;
    switch (e) {
      case 'b': case 'B':
        return pieceOf(flags.unicodeWords ? IcuPiece::Kind::kNothing : IcuPiece::Kind::kCheck);
      case 'A': case 'z': case 'Z': case 'G':
        return pieceOf(IcuPiece::Kind::kNothing);
      case 'X':
        return pieceOf(IcuPiece::Kind::kJumps);
      case 'R': {
        IcuPiece lineBreak = pieceOf(IcuPiece::Kind::kReads);
        lineBreak.lineBreak = true;
        return lineBreak;
      }
      case 'k':
        m_at = std::min(m_s.find('>', m_at), m_s.size() - 1) + 1;
        return backReference();
      case 'Q':
        return quotation();
      default:
        break;
    }
    if (e >= '1' && e <= '9') {
      // Its digits read as one.
      while (m_at < m_s.size() && m_s[m_at] >= '0' && m_s[m_at] <= '9') ++m_at;
      return backReference();
    }
    m_at = icuEscapeEnd(m_s, backslash, flags.freeSpacing);
    return pieceOf(IcuPiece::Kind::kReads);
  }

  // It reads what its group took, which may be nothing.
  static IcuPiece backReference() { return repeated(pieceOf(IcuPiece::Kind::kReads), 0, 1); }

  // Read as one piece: a repeat after it, which ICU applies to its last
  // character, is taken as applied to all of it (so it may take none).
  std::optional<IcuPiece> quotation() {
    const size_t end = std::min(m_s.find("\\E", m_at), m_s.size());
    const bool empty = end == m_at;
    m_at = std::min(end + 2, m_s.size());
    if (empty) return std::nullopt;
    return pieceOf(IcuPiece::Kind::kReads);
  }

  std::optional<IcuPiece> group(Flags& flags) {
    ++m_at;
    Flags inner = flags;
    IcuPiece::Kind kind = IcuPiece::Kind::kSequence;
    if (m_at < m_s.size() && m_s[m_at] == '?') {
      ++m_at;
      const char what = m_at < m_s.size() ? m_s[m_at] : '\0';
      const char next = m_at + 1 < m_s.size() ? m_s[m_at + 1] : '\0';
      if (what == ':' || what == '>') {
        ++m_at;
      } else if (what == '=' || what == '!') {
        kind = what == '=' ? IcuPiece::Kind::kAhead : IcuPiece::Kind::kNotAhead;
        ++m_at;
      } else if (what == '<' && (next == '=' || next == '!')) {
        kind = IcuPiece::Kind::kBehind;
        m_at += 2;
      } else if (what == '<') {
        m_at = std::min(m_s.find('>', m_at), m_s.size() - 1) + 1;
      } else {
        // Flags: (?imsx-w) holds to the enclosing group's end, (?i-s:...) inside.
        bool on = true;
        while (m_at < m_s.size() && m_s[m_at] != ')' && m_s[m_at] != ':') {
          const char flag = m_s[m_at++];
          if (flag == '-') on = false;
          if (flag == 'x') inner.freeSpacing = on;
          if (flag == 's') inner.dotAll = on;
          if (flag == 'm') inner.multiLine = on;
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
    IcuPiece body = alternation(inner);
    if (m_at < m_s.size()) ++m_at;  // ")"
    if (kind == IcuPiece::Kind::kSequence) return body;
    IcuPiece look = pieceOf(kind);
    look.parts.push_back(std::move(body));
    return look;
  }

  const std::string& m_s;
  size_t m_at = 0;
};

}  // namespace

IcuPiece icuPiecesOf(const std::string& source) { return SyntaxReader(source).line(); }

bool icuMayTakeNothing(const IcuPiece& piece) {
  switch (piece.kind) {
    case IcuPiece::Kind::kReads: case IcuPiece::Kind::kJumps:
      return false;
    case IcuPiece::Kind::kSequence:
      return std::all_of(piece.parts.begin(), piece.parts.end(), icuMayTakeNothing);
    case IcuPiece::Kind::kAlternation:
      return std::any_of(piece.parts.begin(), piece.parts.end(), icuMayTakeNothing);
    case IcuPiece::Kind::kRepeat:
      return piece.least == 0 || icuMayTakeNothing(piece.parts.front());
    default:
      return true;
  }
}

}  // namespace gx
