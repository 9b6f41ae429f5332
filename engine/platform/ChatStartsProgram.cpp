/*
 * Compiles one form at a time into byte instructions that match a text read from its last byte to
 * its first. A form passes through three stages in `add`: FormReader parses it into a Node tree,
 * Writer appends the tree's instructions to the vector that all forms share, and a walk over the
 * result turns down a form that can match without reading a byte. Half-built pieces name
 * instructions by index and list the exits still to be patched, so the vector may reallocate as it
 * grows. A refusal at any stage leaves the vector at its former length, which keeps the forms
 * added earlier intact.
 */
#include "engine/platform/ChatStartsProgram.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <utility>

namespace gx {

namespace {

using Range = std::pair<char32_t, char32_t>;

constexpr char32_t kLastScalar = 0x10FFFF;
// Surrogates lie inside 0 to 10FFFF but have no UTF-8 form, so they must be out of every range
// before utf8Sequences encodes it.
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;
// Bounds the copies a single repeat writes out. Nested repeats multiply (two levels of `{1000}`
// make a million copies), which is why Writer keeps an instruction limit of its own.
constexpr unsigned kMostCount = 1000;

// A form read into a tree: characters, a sequence, ways, a repeat, the end.
struct Node {
  enum class Kind { kChars, kSequence, kWays, kRepeat, kEnd } kind;
  std::vector<Range> ranges;  // kChars: sorted, apart, without surrogates
  // kWays has at least one child and kRepeat exactly one; Writer takes `front()` of both without
  // checking.
  std::vector<Node> children;
  unsigned least = 0;  // kRepeat
  // Not to be read when `unbounded` is set: `*` leaves it 0 and `{2,}` leaves it 2.
  unsigned most = 0;   // kRepeat, when bounded
  bool unbounded = false;
};

// The scalar values of `ranges` (given in any order), or of all but them.
std::vector<Range> normalised(std::vector<Range> ranges, bool negated) {
  std::sort(ranges.begin(), ranges.end());
  std::vector<Range> merged;
  for (const Range& r : ranges) {
    // The `+ 1` joins neighbours as well as overlaps: 41-45 and 46-50 become 41-50, which yields
    // fewer byte sequences later. It relies on the sort above.
    if (!merged.empty() && r.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  if (negated) {
    std::vector<Range> complement;
    // `next` is the first value not yet accounted for. With 41-5A merged, the loop emits 0-40 and
    // moves `next` to 5B, and the tail after it emits 5B-10FFFF. A range that starts at 0 emits
    // nothing before it.
    char32_t next = 0;
    for (const Range& r : merged) {
      if (r.first > next) complement.emplace_back(next, r.first - 1);
      next = r.second + 1;
    }
    if (next <= kLastScalar) complement.emplace_back(next, kLastScalar);
    merged = std::move(complement);
  }
  // Surrogates are cut out after the complement, since negation would otherwise bring them back. A
  // range such as D000-E000, whose ends are both valid, is split into D000-D7FF and E000-E000.
  std::vector<Range> out;
  for (const Range& r : merged) {
    if (r.second < kFirstSurrogate || r.first > kLastSurrogate) {
      out.push_back(r);
      continue;
    }
    if (r.first < kFirstSurrogate) out.emplace_back(r.first, kFirstSurrogate - 1);
    if (r.second > kLastSurrogate) out.emplace_back(kLastSurrogate + 1, r.second);
  }
  return out;
}

// Reads the translator's backward syntax; false on anything else.
class FormReader {
 public:
  explicit FormReader(const std::string& form) : m_form(form) {}

  // The whole form must be used up: a stray `)` stops `ways` early without an error, and only the
  // position test turns it down.
  bool read(Node& out) { return ways(out) && m_at == m_form.size(); }

 private:
  bool atEnd() const { return m_at >= m_form.size(); }
  char peek() const { return atEnd() ? '\0' : m_form[m_at]; }
  // Moves on only when the text matches, so callers can try one token after another. `m_at` never
  // passes the form's size, so `compare` cannot throw, and a token cut short by the end compares
  // unequal.
  bool take(const char* text) {
    const std::string::size_type length = std::char_traits<char>::length(text);
    if (m_form.compare(m_at, length, text) != 0) return false;
    m_at += length;
    return true;
  }

  bool ways(Node& out) {
    out = Node{Node::Kind::kWays, {}, {}};
    do {
      out.children.emplace_back();
      if (!sequence(out.children.back())) return false;
    } while (take("|"));
    return true;
  }

  // An empty sequence is accepted, so `a|` reads as two ways, the second with no children.
  bool sequence(Node& out) {
    out = Node{Node::Kind::kSequence, {}, {}};
    while (!atEnd() && peek() != '|' && peek() != ')') {
      out.children.emplace_back();
      if (!atom(out.children.back()) || !repeat(out.children.back())) return false;
    }
    return true;
  }

  bool atom(Node& out) {
    if (take("(?:")) return ways(out) && take(")");
    if (take("\\z")) {
      out = Node{Node::Kind::kEnd, {}, {}};
      return true;
    }
    out = Node{Node::Kind::kChars, {}, {}};
    if (take("[")) {
      const bool negated = take("^");
      std::vector<Range> ranges;
      // At least one character is read before `]` is looked for, so `[]` and `[^]` are refused.
      do {
        char32_t first = 0;
        char32_t last = 0;
        if (!character(first)) return false;
        last = first;
        if (take("-") && !character(last)) return false;
        if (last < first) return false;
        ranges.emplace_back(first, last);
      } while (!take("]"));
      out.ranges = normalised(std::move(ranges), negated);
      return true;
    }
    char32_t c = 0;
    if (!character(c)) return false;
    out.ranges = normalised({{c, c}}, false);
    return true;
  }

  // `\x{H...}`, a scalar value.
  bool character(char32_t& c) {
    if (!take("\\x{")) return false;
    c = 0;
    size_t digits = 0;
    // Only upper-case digits count, and a seventh digit is refused, so `c` stays at or below
    // FFFFFF and cannot overflow before the range test.
    for (; !atEnd() && peek() != '}'; ++m_at, ++digits) {
      const char d = peek();
      const int value = d >= '0' && d <= '9' ? d - '0' : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
      if (value < 0 || digits == 6) return false;
      c = c * 16 + static_cast<char32_t>(value);
    }
    return take("}") && digits > 0 && c <= kLastScalar && (c < kFirstSurrogate || c > kLastSurrogate);
  }

  // Wraps the atom just read in a kRepeat node, or leaves it alone when no repeat follows. Only
  // one repeat is taken: in `a**` the second `*` is read as an atom and fails.
  bool repeat(Node& atom) {
    unsigned least = 0;
    unsigned most = 0;
    bool unbounded = false;
    if (take("*")) {
      unbounded = true;
    } else if (take("+")) {
      least = 1;
      unbounded = true;
    } else if (take("?")) {
      most = 1;
    } else if (take("{")) {
      if (!number(least)) return false;
      // `{3}` means exactly three, `{3,}` three or more, and `{3,5}` overwrites `most` with 5;
      // `{5,3}` is refused.
      most = least;
      if (take(",")) {
        unbounded = peek() == '}';
        if (!unbounded && (!number(most) || most < least)) return false;
      }
      if (!take("}")) return false;
    } else {
      return true;
    }
    Node repeated{Node::Kind::kRepeat, {}, {}, least, most, unbounded};
    repeated.children.push_back(std::move(atom));
    atom = std::move(repeated);
    return true;
  }

  bool number(unsigned& value) {
    value = 0;
    size_t digits = 0;
    for (; !atEnd() && peek() >= '0' && peek() <= '9'; ++m_at) {
      // The fifth digit ends the read, so `value` cannot overflow ahead of the kMostCount test.
      value = value * 10 + static_cast<unsigned>(peek() - '0');
      if (++digits > 4) return false;
    }
    return digits > 0 && value <= kMostCount;
  }

  const std::string& m_form;
  size_t m_at = 0;
};

// A UTF-8 sequence's bytes, each within its range.
using Sequence = std::vector<std::pair<uint8_t, uint8_t>>;

// The UTF-8 sequences of the scalar values in [low, high].
void utf8Sequences(char32_t low, char32_t high, std::vector<Sequence>& out) {
  if (low > high) return;
  static constexpr char32_t kLastOfLength[] = {0x7F, 0x7FF, 0xFFFF};
  for (char32_t last : kLastOfLength) {
    // Both ends must encode to the same number of bytes before they can be paired byte by byte:
    // 41-7FF is cut into 41-7F and 80-7FF.
    if (low <= last && high > last) {
      utf8Sequences(low, last, out);
      utf8Sequences(last + 1, high, out);
      return;
    }
  }
  const size_t length = high <= 0x7F ? 1 : high <= 0x7FF ? 2 : high <= 0xFFFF ? 3 : 4;
  for (size_t i = 1; i < length; ++i) {
    const char32_t mask = (char32_t{1} << (6 * i)) - 1;
    // When the ends differ above the low `6 * i` bits, the trailing bytes must run over their full
    // span. The first cut trims an uneven low end, the second an uneven high end.
    if ((low & ~mask) != (high & ~mask)) {
      if ((low & mask) != 0) {
        utf8Sequences(low, low | mask, out);
        utf8Sequences((low | mask) + 1, high, out);
        return;
      }
      if ((high & mask) != mask) {
        utf8Sequences(low, (high & ~mask) - 1, out);
        utf8Sequences(high & ~mask, high, out);
        return;
      }
    }
  }
  const auto encode = [](char32_t c) {
    std::array<uint8_t, 4> bytes{};
    int32_t written = 0;
    U8_APPEND_UNSAFE(bytes.data(), written, c);
    return bytes;
  };
  const std::array<uint8_t, 4> first = encode(low);
  const std::array<uint8_t, 4> last = encode(high);
  Sequence sequence;
  for (size_t i = 0; i < length; ++i) sequence.emplace_back(first[i], last[i]);
  out.push_back(std::move(sequence));
}

// Writes a tree as instructions read backwards (Thompson's construction):
// a piece has a start and the exits still to be joined to what comes next.
class Writer {
 public:
  using Instruction = ChatStartsProgram::Instruction;
  using Op = ChatStartsProgram::Op;

  Writer(std::vector<Instruction>& program, size_t most) : m_program(program), m_most(most) {}

  struct Piece {
    bool empty = true;  // no instruction: passes straight on
    uint32_t start = 0;
    std::vector<std::pair<uint32_t, bool>> exits;  // instruction, whether its `other`
  };

  bool write(const Node& node, Piece& out) {
    // Tested on entry to every node, so a deeply nested repeat stops soon after the limit instead
    // of being written out in full first.
    if (m_program.size() - m_first > m_most) return false;
    switch (node.kind) {
      case Node::Kind::kEnd:
        out = single({Op::kEnd});
        return true;
      case Node::Kind::kChars:
        return characters(node.ranges, out);
      case Node::Kind::kSequence:
        out = Piece{};
        // Children are written left to right because the form itself is already backward; only the
        // bytes within a character still need reversing.
        for (const Node& child : node.children) {
          Piece next;
          if (!write(child, next)) return false;
          out = followed(std::move(out), std::move(next));
        }
        return true;
      case Node::Kind::kWays:
        if (!write(node.children.front(), out)) return false;
        for (size_t i = 1; i < node.children.size(); ++i) {
          Piece other;
          if (!write(node.children[i], other)) return false;
          out = either(std::move(out), std::move(other));
        }
        return true;
      case Node::Kind::kRepeat:
        return repeated(node, out);
    }
    return false;
  }

  void join(const Piece& piece, uint32_t to) {
    for (const auto& [at, other] : piece.exits) (other ? m_program[at].other : m_program[at].out) = to;
  }

  uint32_t add(Instruction instruction) {
    m_program.push_back(instruction);
    return static_cast<uint32_t>(m_program.size() - 1);
  }

 private:
  Piece single(Instruction instruction) {
    const uint32_t at = add(instruction);
    return Piece{false, at, {{at, false}}};
  }

  Piece followed(Piece first, Piece next) {
    if (first.empty) return next;
    if (next.empty) return first;
    join(first, next.start);
    first.exits = std::move(next.exits);
    return first;
  }

  // An empty way becomes the split's open `other` exit, which goes straight to whatever follows.
  // The swap means the order of the ways is not kept, so a split carries no preference between
  // them.
  Piece either(Piece a, Piece b) {
    if (a.empty && b.empty) return a;
    if (a.empty) std::swap(a, b);
    const uint32_t split = add({Op::kSplit});
    m_program[split].out = a.start;
    Piece out{false, split, std::move(a.exits)};
    if (b.empty) {
      out.exits.emplace_back(split, true);
    } else {
      m_program[split].other = b.start;
      out.exits.insert(out.exits.end(), b.exits.begin(), b.exits.end());
    }
    return out;
  }

  // Characters read backwards: each UTF-8 sequence's bytes from its last,
  // the sequences that begin so alike sharing those bytes' instructions.
  bool characters(const std::vector<Range>& ranges, Piece& out) {
    std::vector<Sequence> sequences;
    for (const Range& r : ranges) utf8Sequences(r.first, r.second, sequences);
    if (sequences.empty()) {
      // No character: a way that can never be taken.
      out = Piece{false, add({Op::kByte, 1, 0}), {}};
      return true;
    }
    for (Sequence& sequence : sequences) std::reverse(sequence.begin(), sequence.end());
    // These pointers look into `sequences`, which must not grow or be reordered while `shared`
    // runs.
    std::vector<const Sequence*> all;
    for (const Sequence& sequence : sequences) all.push_back(&sequence);
    out = shared(all, 0);
    return m_program.size() - m_first <= m_most;
  }

  // The bytes from `depth` on of `sequences`, which all reach it.
  Piece shared(const std::vector<const Sequence*>& sequences, size_t depth) {
    std::vector<std::pair<std::pair<uint8_t, uint8_t>, std::vector<const Sequence*>>> groups;
    for (const Sequence* sequence : sequences) {
      const auto byte = (*sequence)[depth];
      auto group = std::find_if(groups.begin(), groups.end(), [&byte](const auto& g) { return g.first == byte; });
      if (group == groups.end()) group = groups.insert(groups.end(), {byte, {}});
      group->second.push_back(sequence);
    }
    Piece out;
    bool first = true;
    for (const auto& [byte, members] : groups) {
      std::vector<const Sequence*> longer;
      for (const Sequence* sequence : members) {
        if (sequence->size() > depth + 1) longer.push_back(sequence);
      }
      Piece piece = single({Op::kByte, byte.first, byte.second});
      if (!longer.empty()) {
        Piece rest = shared(longer, depth + 1);
        if (longer.size() < members.size()) rest = either(std::move(rest), Piece{});
        piece = followed(std::move(piece), std::move(rest));
      }
      out = first ? std::move(piece) : either(std::move(out), std::move(piece));
      first = false;
    }
    return out;
  }

  // Writes the atom afresh for each copy, as every copy needs its own exits. `x{2,4}` becomes two
  // plain copies and two optional ones, while `x{2,}` becomes two copies with a loop on the
  // second. `x{0}` makes no copies and stays empty.
  bool repeated(const Node& node, Piece& out) {
    const Node& atom = node.children.front();
    out = Piece{};
    const unsigned copies = node.unbounded ? std::max(node.least, 1u) : node.most;
    for (unsigned i = 0; i < copies; ++i) {
      Piece copy;
      if (!write(atom, copy)) return false;
      // An atom that writes nothing does so in every copy, and looping over it would have no
      // instruction to return to.
      if (copy.empty) return true;
      if (node.unbounded && i + 1 == copies) {
        // The last copy loops: once more, or on.
        const uint32_t loop = add({Op::kSplit});
        m_program[loop].out = copy.start;
        join(copy, loop);
        copy.exits = {{loop, true}};
        // For `*` the piece starts at the split, so the atom can be passed by; for `+` it starts
        // at the atom, which must be read once before the split is reached.
        if (node.least == 0) {
          copy.start = loop;
        }
      } else if (i >= node.least) {
        copy = either(std::move(copy), Piece{});
      }
      out = followed(std::move(out), std::move(copy));
    }
    return true;
  }

  std::vector<Instruction>& m_program;
  size_t m_most;
  // Initialised after `m_program`, so the limit counts this form's instructions and not those of
  // forms already in the vector.
  size_t m_first = m_program.size();
};

}  // namespace

bool ChatStartsProgram::add(const std::string& form, uint32_t part, std::string& why) {
  Node tree;
  if (!FormReader(form).read(tree)) {
    why = "its form is not one the automaton reads";
    return false;
  }
  const size_t before = m_instructions.size();
  Writer writer(m_instructions, kMostInstructions);
  Writer::Piece piece;
  // The size is tested again because splits may be added after the last test inside `write`.
  if (!writer.write(tree, piece) || m_instructions.size() - before > kMostInstructions) {
    m_instructions.resize(before);
    why = "its repeats written out take over " + std::to_string(kMostInstructions) + " instructions";
    return false;
  }
  if (piece.empty) {
    m_instructions.resize(before);
    why = "it matches the empty text";
    return false;
  }
  // The match instruction carries the part number in `out`. It has to be joined before
  // matchesEmpty runs, which looks for it.
  writer.join(piece, writer.add({Op::kMatch, 0, 0, part}));
  // Catches forms that have instructions yet can skip them all, such as `x*`, whose split leads
  // directly to the match.
  if (matchesEmpty(piece.start)) {
    m_instructions.resize(before);
    why = "it matches the empty text";
    return false;
  }
  // Reached only on success, so a place in `m_starts` need not equal the part number.
  m_starts.push_back(piece.start);
  return true;
}

bool ChatStartsProgram::matchesEmpty(uint32_t start) const {
  std::vector<bool> seen(m_instructions.size(), false);
  std::vector<uint32_t> stack;
  bool matches = false;
  // With `atEnd` true, `\z` counts as reading nothing, so a form of `\z` alone is refused. `seen`
  // also ends the walk on loops that read nothing: in `(?:x*)*` the two splits lead to each other.
  close(start, /*atEnd=*/true, stack, [&](uint32_t i) {
    if (seen[i]) return false;
    seen[i] = true;
    matches = matches || m_instructions[i].op == Op::kMatch;
    return true;
  });
  return matches;
}

}  // namespace gx
