#include "engine/platform/ChatIcuEndCheck.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/ChatIcuSyntax.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

// A piece of the line, by what it does to ICU's place in its text.
struct Piece {
  enum class Kind {
    kSequence,     // its parts one after another
    kAlternation,  // one of its parts
    kRepeat,       // its one part, from `least` to `most` times (-1: no bound)
    kReads,        // takes characters, reading them
    kJumps,        // takes characters without reading them
    kCheck,        // \b or \B
    kMoves,        // reads behind its place, taking nothing
    kNothing,      // takes and reads nothing
    kAhead,        // a look-ahead, its body the one part
    kNotAhead,     // a negative look-ahead
    kBehind,       // a look-behind, either way
  };
  Kind kind = Kind::kSequence;
  std::vector<Piece> parts;
  int least = 1;
  int most = 1;
  bool dotAll = false;     // a "." under (?s)
  bool lineBreak = false;  // \R
};

Piece pieceOf(Piece::Kind kind) {
  Piece piece;
  piece.kind = kind;
  return piece;
}

// Whether `piece` has a way that takes no character.
bool mayTakeNothing(const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::kReads: case Piece::Kind::kJumps:
      return false;
    case Piece::Kind::kSequence:
      return std::all_of(piece.parts.begin(), piece.parts.end(), mayTakeNothing);
    case Piece::Kind::kAlternation:
      return std::any_of(piece.parts.begin(), piece.parts.end(), mayTakeNothing);
    case Piece::Kind::kRepeat:
      return piece.least == 0 || mayTakeNothing(piece.parts.front());
    default:
      return true;
  }
}

Piece repeated(Piece part, int least, int most) {
  Piece piece = pieceOf(Piece::Kind::kRepeat);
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

  Piece line() {
    Flags flags;
    return alternation(flags);
  }

 private:
  Piece alternation(Flags& flags) {
    Piece group = pieceOf(Piece::Kind::kAlternation);
    group.parts.push_back(sequence(flags));
    while (m_at < m_s.size() && m_s[m_at] == '|') {
      ++m_at;
      group.parts.push_back(sequence(flags));
    }
    return group;
  }

  Piece sequence(Flags& flags) {
    Piece sequence = pieceOf(Piece::Kind::kSequence);
    while (m_at < m_s.size() && m_s[m_at] != '|' && m_s[m_at] != ')') {
      if (std::optional<Piece> piece = atom(flags)) sequence.parts.push_back(std::move(*piece));
      while (std::optional<IcuQuantifier> quantifier = quantifierAfter(flags.freeSpacing)) {
        if (!sequence.parts.empty()) sequence.parts.back() = repeat(std::move(sequence.parts.back()), *quantifier);
      }
    }
    return sequence;
  }

  // A greedy "*" or "+" of a "." under (?s) jumps to the end without
  // reading, then gives characters back one by one, reading each; "{n,}"
  // reads each turn, but is taken as jumping too.
  static Piece repeat(Piece piece, const IcuQuantifier& quantifier) {
    if (piece.dotAll && quantifier.most < 0 && !quantifier.lazy && !quantifier.possessive) {
      Piece jump = repeated(pieceOf(Piece::Kind::kJumps), 0, 1);
      if (quantifier.least == 0) return jump;
      Piece sequence = pieceOf(Piece::Kind::kSequence);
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
  std::optional<Piece> atom(Flags& flags) {
    if (skippedSpacing(flags.freeSpacing) || skippedComment()) return std::nullopt;
    const char c = m_s[m_at];
    if (c == '\\') return escape(flags);
    if (c == '(') return group(flags);
    if (c == '[') {
      m_at = std::min(icuSetEnd(m_s, m_at, flags.freeSpacing), m_s.size());
      return pieceOf(Piece::Kind::kReads);
    }
    m_at += sequenceLength(static_cast<unsigned char>(c));
    if (c == '$') return pieceOf(Piece::Kind::kNothing);
    if (c == '^') return pieceOf(flags.multiLine ? Piece::Kind::kMoves : Piece::Kind::kNothing);
    Piece piece = pieceOf(Piece::Kind::kReads);
    piece.dotAll = c == '.' && flags.dotAll;
    return piece;
  }

  std::optional<Piece> escape(const Flags& flags) {
    const size_t backslash = m_at;
    const char e = backslash + 1 < m_s.size() ? m_s[backslash + 1] : '\0';
    m_at = backslash + 2;
    switch (e) {
      case 'b': case 'B':
        return pieceOf(flags.unicodeWords ? Piece::Kind::kNothing : Piece::Kind::kCheck);
      case 'A': case 'z': case 'Z': case 'G':
        return pieceOf(Piece::Kind::kNothing);
      case 'X':
        return pieceOf(Piece::Kind::kJumps);
      case 'R': {
        Piece lineBreak = pieceOf(Piece::Kind::kReads);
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
    m_at = icuEscapeEnd(m_s, backslash);
    return pieceOf(Piece::Kind::kReads);
  }

  // It reads what its group took, which may be nothing.
  static Piece backReference() { return repeated(pieceOf(Piece::Kind::kReads), 0, 1); }

  // Read as one piece: a repeat after it, which ICU applies to its last
  // character, is taken as applied to all of it (so it may take none).
  std::optional<Piece> quotation() {
    const size_t end = std::min(m_s.find("\\E", m_at), m_s.size());
    const bool empty = end == m_at;
    m_at = std::min(end + 2, m_s.size());
    if (empty) return std::nullopt;
    return pieceOf(Piece::Kind::kReads);
  }

  std::optional<Piece> group(Flags& flags) {
    ++m_at;
    Flags inner = flags;
    Piece::Kind kind = Piece::Kind::kSequence;
    if (m_at < m_s.size() && m_s[m_at] == '?') {
      ++m_at;
      const char what = m_at < m_s.size() ? m_s[m_at] : '\0';
      const char next = m_at + 1 < m_s.size() ? m_s[m_at + 1] : '\0';
      if (what == ':' || what == '>') {
        ++m_at;
      } else if (what == '=' || what == '!') {
        kind = what == '=' ? Piece::Kind::kAhead : Piece::Kind::kNotAhead;
        ++m_at;
      } else if (what == '<' && (next == '=' || next == '!')) {
        kind = Piece::Kind::kBehind;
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
    Piece body = alternation(inner);
    if (m_at < m_s.size()) ++m_at;  // ")"
    if (kind == Piece::Kind::kSequence) return body;
    Piece look = pieceOf(kind);
    look.parts.push_back(std::move(body));
    return look;
  }

  const std::string& m_s;
  size_t m_at = 0;
};

// The line's ways at the text's end, where nothing can be read any more:
// a node for each thing done there, linked to what may come next. A node
// that takes characters ends a way there; the ways after it begin where
// its taking reached the end.
class EndWays {
 public:
  // A line whose ways would pass `mostNodes` nodes is not judged.
  EndWays(const Piece& line, size_t mostNodes) : m_mostNodes(mostNodes) {
    m_bodyParents.push_back(-1);  // body 0: the line itself
    const Ends ends = build(line, 0);
    m_start = ends.in;
    link(ends.out, add(Step::kAccept, 0));
    m_seen.assign(m_nodes.size(), 0);
    m_ways.assign(m_nodes.size(), 0);
  }

  bool mayJudgeTheEndAside() {
    if (m_tooMany) return true;
    std::vector<int> checks;
    for (int n = 0; n < static_cast<int>(m_nodes.size()); ++n) {
      if (m_nodes[n].step == Step::kCheck && answerMatters(n)) checks.push_back(n);
    }
    if (checks.empty()) return false;
    m_matters.assign(m_nodes.size(), false);
    for (const int check : checks) m_matters[check] = true;
    // A match tried from the end finds the place wherever the search left it.
    if (judgedAside(m_start, 0, true)) return true;
    for (const Node& node : m_nodes) {
      const bool takes = node.step == Step::kReads || node.step == Step::kJumps;
      if (takes && judgedAside(node.next.front(), node.body, node.step == Step::kJumps)) return true;
    }
    return false;
  }

 private:
  enum class Step {
    kNone,
    kReads,    // takes characters reading them: the place is where it stopped
    kJumps,    // takes characters without reading them: the place stays
    kCheck,    // judged from the place, which it moves back
    kMoves,    // moves the place, taking nothing
    kBodyEnd,  // a look-around's body matched
    kAccept,   // the line matched
  };

  struct Node {
    Step step;
    int body;  // the look-around body it stands in; 0: the line itself
    std::vector<int> next;
  };

  struct Ends {
    int in;
    int out;
  };

  int add(Step step, int body) {
    m_nodes.push_back(Node{step, body, {}});
    return static_cast<int>(m_nodes.size()) - 1;
  }

  bool tooMany() {
    m_tooMany = m_tooMany || m_nodes.size() > m_mostNodes;
    return m_tooMany;
  }

  void link(int from, int to) { m_nodes[from].next.push_back(to); }

  Ends build(const Piece& piece, int body) {
    if (tooMany()) return single(Step::kNone, body);
    switch (piece.kind) {
      case Piece::Kind::kSequence: {
        const int in = add(Step::kNone, body);
        int out = in;
        for (const Piece& part : piece.parts) {
          const Ends ends = build(part, body);
          link(out, ends.in);
          out = ends.out;
        }
        return {in, out};
      }
      case Piece::Kind::kAlternation: {
        const int in = add(Step::kNone, body);
        const int out = add(Step::kNone, body);
        for (const Piece& part : piece.parts) {
          const Ends ends = build(part, body);
          link(in, ends.in);
          link(ends.out, out);
        }
        return {in, out};
      }
      case Piece::Kind::kRepeat:
        return repeat(piece, body);
      case Piece::Kind::kAhead: case Piece::Kind::kNotAhead: case Piece::Kind::kBehind:
        return lookAround(piece, body);
      case Piece::Kind::kReads: return single(Step::kReads, body);
      case Piece::Kind::kJumps: return single(Step::kJumps, body);
      case Piece::Kind::kCheck: return single(Step::kCheck, body);
      case Piece::Kind::kMoves: return single(Step::kMoves, body);
      case Piece::Kind::kNothing: return single(Step::kNone, body);
    }
    return single(Step::kNone, body);
  }

  Ends single(Step step, int body) {
    const int node = add(step, body);
    return {node, node};
  }

  // Its least turns one after another, then one more turn that may be
  // skipped, or any number when more than one more is allowed. Two turns
  // stand for more (what matters is whether a check may be judged twice),
  // and one for more of a part that must take characters: each turn's ways
  // at the end are the same, and only the last one's go on.
  Ends repeat(const Piece& piece, int body) {
    const int in = add(Step::kNone, body);
    int out = in;
    const int turns = std::min(piece.least, mayTakeNothing(piece.parts.front()) ? 2 : 1);
    for (int turn = 0; turn < turns; ++turn) {
      const Ends ends = build(piece.parts.front(), body);
      link(out, ends.in);
      out = ends.out;
    }
    if (piece.most >= 0 && piece.most <= piece.least) return {in, out};
    const int loop = add(Step::kNone, body);
    const int exit = add(Step::kNone, body);
    link(out, loop);
    const Ends turn = build(piece.parts.front(), body);
    link(loop, turn.in);
    link(loop, exit);
    link(turn.out, piece.most < 0 || piece.most - piece.least > 1 ? loop : exit);
    return {in, exit};
  }

  // Its body is judged in a body of its own, from where the look-around
  // stands. A look-ahead goes on when its body matched; a negative one
  // once its body was tried; a look-behind, which moves the place, too.
  Ends lookAround(const Piece& piece, int body) {
    const int inner = static_cast<int>(m_bodyParents.size());
    m_bodyParents.push_back(body);
    const Ends ends = build(piece.parts.front(), inner);
    const int matched = add(Step::kBodyEnd, inner);
    link(ends.out, matched);
    const int in = add(piece.kind == Piece::Kind::kBehind ? Step::kMoves : Step::kNone, body);
    const int out = add(Step::kNone, body);
    link(in, ends.in);
    link(piece.kind == Piece::Kind::kAhead ? matched : in, out);
    return {in, out};
  }

  // Whether `body` is `outer` or stands inside it.
  bool within(int body, int outer) const {
    for (; body >= 0; body = m_bodyParents[body]) {
      if (body == outer) return true;
    }
    return false;
  }

  // What may be done at the end after node `from` (in `body`) by ways that
  // do not go through node `avoid`, which is reached but not gone past: a
  // way ends at what takes characters, and at the end of the look-around
  // body it began in (the place then goes back to where the look-around
  // stands, before the end); in `m_reached`.
  void reach(int from, int body, int avoid) {
    ++m_stamp;
    m_reached.clear();
    m_seen[from] = m_stamp;
    m_reached.push_back(from);
    for (size_t i = 0; i < m_reached.size(); ++i) {
      const int n = m_reached[i];
      if (n == avoid || !goesOn(n, body)) continue;
      for (const int next : m_nodes[n].next) {
        if (m_seen[next] == m_stamp) continue;
        m_seen[next] = m_stamp;
        m_reached.push_back(next);
      }
    }
  }

  bool goesOn(int n, int body) const {
    const Node& node = m_nodes[n];
    if (node.step == Step::kReads || node.step == Step::kJumps) return false;
    return node.step != Step::kBodyEnd || !within(body, node.body);
  }

  // Whether the line, or the look-around body the check stands in, can
  // match after check `check` without taking a character.
  bool answerMatters(int check) {
    const int body = m_nodes[check].body;
    reach(m_nodes[check].next.front(), body, -1);
    return std::any_of(m_reached.begin(), m_reached.end(), [&](int n) {
      const Node& node = m_nodes[n];
      return node.step == Step::kAccept || (node.step == Step::kBodyEnd && within(body, node.body));
    });
  }

  // Whether a check that matters may be judged at the end from a place
  // that is not the end, on the ways that begin at node `from` (in `body`),
  // with the place elsewhere from the start where `moved`.
  bool judgedAside(int from, int body, bool moved) {
    reach(from, body, -1);
    std::vector<int> checks;
    for (const int n : m_reached) {
      if (m_nodes[n].step == Step::kCheck && m_matters[n]) checks.push_back(n);
    }
    if (!checks.empty() && moved) return true;
    for (const int check : checks) {
      reach(from, body, check);
      for (const int n : m_reached) {
        const Step step = m_nodes[n].step;
        if (n != check && (step == Step::kCheck || step == Step::kMoves)) return true;
      }
      if (twoWaysTo(from, body, check)) return true;
    }
    return false;
  }

  // Whether the ways from node `from` (in `body`) come to `check` in two
  // ways or more: two paths, or a loop on a path.
  bool twoWaysTo(int from, int body, int check) {
    ++m_stamp;
    m_loops.clear();
    if (waysTo(from, body, check) >= 2) return true;
    return std::any_of(m_loops.begin(), m_loops.end(), [this](int n) { return m_ways[n] > 0; });
  }

  // The ways from node `n` to `check`, up to two. A loop back to a node on
  // the path counts nothing here; the node is kept in m_loops, and any
  // such node that leads to the check makes the ways endless.
  int waysTo(int n, int body, int check) {
    if (n == check) return 1;
    if (m_seen[n] == m_stamp) {
      if (m_ways[n] < 0) m_loops.push_back(n);
      return std::max(0, m_ways[n]);
    }
    m_seen[n] = m_stamp;
    m_ways[n] = -1;
    int ways = 0;
    if (goesOn(n, body)) {
      for (const int next : m_nodes[n].next) ways = std::min(2, ways + waysTo(next, body, check));
    }
    m_ways[n] = ways;
    return ways;
  }

  size_t m_mostNodes;
  bool m_tooMany = false;
  std::vector<Node> m_nodes;
  std::vector<int> m_bodyParents;
  int m_start = 0;
  std::vector<bool> m_matters;
  std::vector<int> m_seen;
  int m_stamp = 0;
  std::vector<int> m_reached;
  std::vector<int> m_ways;
  std::vector<int> m_loops;
};

// Whether `piece` holds a \R in a look-behind's body (`behind`: `piece`
// stands in one).
bool readsLineBreakBehind(const Piece& piece, bool behind) {
  if (piece.lineBreak && behind) return true;
  const bool inBody = behind || piece.kind == Piece::Kind::kBehind;
  return std::any_of(piece.parts.begin(), piece.parts.end(),
                     [inBody](const Piece& part) { return readsLineBreakBehind(part, inBody); });
}

}  // namespace

bool icuMayJudgeTheEndAside(const std::string& source) {
  // Ways of a few nodes for each character of the line, and repeats of
  // what may take nothing counted twice; past that (such repeats nested
  // deep), the line is taken to be judged aside.
  return EndWays(SyntaxReader(source).line(), 64 * source.size() + 4096).mayJudgeTheEndAside();
}

bool icuMayReadPastALookBehind(const std::string& source) {
  return readsLineBreakBehind(SyntaxReader(source).line(), false);
}

}  // namespace gx
