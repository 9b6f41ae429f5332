#include "engine/platform/ChatMatchStarts.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <unordered_map>

namespace gx {

namespace {

// A piece of the expression: only whether it can match a piece of text
// counts here, so greedy and lazy repeats are read alike.
struct Term {
  enum class Kind { kAlternation, kSequence, kCharacter, kTextStart, kRepeat } kind;
  std::vector<Term> parts;  // the alternatives, the sequence, or the repeated term
  size_t firstRange = 0;    // kCharacter
  size_t rangeCount = 0;
  bool negated = false;
  unsigned least = 0;  // kRepeat; `most` < 0: no bound
  long most = -1;
};

}  // namespace

// Reads the translator's syntax into terms, then builds the automaton from
// its end: each term is made in front of the states that follow it, so a
// term repeated is made once per copy.
class ChatMatchStartsBuilder {
 public:
  explicit ChatMatchStartsBuilder(const std::string& syntax) : m_syntax(syntax) {}

  std::unique_ptr<ChatMatchStarts> build() {
    Term whole;
    if (!alternation(whole) || m_at != m_syntax.size()) return nullptr;
    m_out = std::unique_ptr<ChatMatchStarts>(new ChatMatchStarts);
    m_out->m_ranges = std::move(m_ranges);
    const int end = add({ChatMatchStarts::State::Kind::kEnd});
    m_out->m_entry = make(whole, end);
    if (m_out->m_entry < 0 || !order()) return nullptr;
    classes();
    return std::move(m_out);
  }

 private:
  using State = ChatMatchStarts::State;
  // Past this many states (about a megabyte) a part is not split off: the
  // automaton is kept as long as the line.
  static constexpr size_t kMostStates = size_t{1} << 16;

  bool atEnd() const { return m_at >= m_syntax.size(); }
  char peek() const { return atEnd() ? '\0' : m_syntax[m_at]; }
  bool take(const char* text) {
    const std::string::size_type length = std::char_traits<char>::length(text);
    if (m_syntax.compare(m_at, length, text) != 0) return false;
    m_at += length;
    return true;
  }

  bool alternation(Term& out) {
    out.kind = Term::Kind::kAlternation;
    do {
      out.parts.emplace_back();
      if (!sequence(out.parts.back())) return false;
    } while (take("|"));
    return true;
  }

  bool sequence(Term& out) {
    out.kind = Term::Kind::kSequence;
    while (!atEnd() && peek() != '|' && peek() != ')') {
      Term atom;
      if (!this->atom(atom)) return false;
      while (repeat(atom)) {
      }
      if (m_failed) return false;
      out.parts.push_back(std::move(atom));
    }
    return true;
  }

  bool atom(Term& out) {
    if (take("(?:")) return alternation(out) && take(")");
    if (take("^")) {
      out.kind = Term::Kind::kTextStart;
      return true;
    }
    out.kind = Term::Kind::kCharacter;
    out.firstRange = m_ranges.size();
    if (!take("[")) {
      char32_t c = 0;
      if (!literal(c)) return false;
      m_ranges.emplace_back(c, c);
      out.rangeCount = 1;
      return true;
    }
    out.negated = take("^");
    while (!take("]")) {
      char32_t first = 0;
      if (!literal(first)) return false;
      char32_t last = first;
      if (take("-") && !literal(last)) return false;
      m_ranges.emplace_back(first, last);
    }
    out.rangeCount = m_ranges.size() - out.firstRange;
    return out.rangeCount > 0;
  }

  // `\x{HEX}`
  bool literal(char32_t& c) {
    if (!take("\\x{")) return false;
    c = 0;
    size_t digits = 0;
    for (; !atEnd() && std::isxdigit(static_cast<unsigned char>(peek())) && digits < 8; ++digits) {
      const char d = m_syntax[m_at++];
      c = c * 16 + static_cast<char32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
    }
    return digits > 0 && take("}");
  }

  // A repeat of `atom`, if one follows, read onto it; a lazy one is the
  // same here. Sets m_failed on a malformed count.
  bool repeat(Term& atom) {
    unsigned least = 0;
    long most = -1;
    if (take("*")) {
    } else if (take("+")) {
      least = 1;
    } else if (take("?")) {
      most = 1;
    } else if (take("{")) {
      unsigned long n = 0;
      if (!number(n)) return fail();
      least = static_cast<unsigned>(n);
      most = static_cast<long>(n);
      if (take(",")) {
        most = -1;
        if (peek() != '}') {
          if (!number(n) || n < least) return fail();
          most = static_cast<long>(n);
        }
      }
      if (!take("}")) return fail();
    } else {
      return false;
    }
    take("?");
    Term repeated;
    repeated.kind = Term::Kind::kRepeat;
    repeated.least = least;
    repeated.most = most;
    repeated.parts.push_back(std::move(atom));
    atom = std::move(repeated);
    return true;
  }

  bool number(unsigned long& n) {
    n = 0;
    size_t digits = 0;
    for (; !atEnd() && peek() >= '0' && peek() <= '9' && digits < 6; ++digits) n = n * 10 + (m_syntax[m_at++] - '0');
    return digits > 0;
  }

  bool fail() {
    m_failed = true;
    return false;
  }

  int add(State state) {
    if (m_out->m_states.size() >= kMostStates) return -1;
    m_out->m_states.push_back(state);
    return static_cast<int>(m_out->m_states.size() - 1);
  }

  int either(int first, int second) {
    return first < 0 || second < 0 ? -1 : add({State::Kind::kEither, first, second});
  }

  // The states of `term` in front of `next`; the first of them, or -1 when
  // there are too many.
  int make(const Term& term, int next) {
    if (next < 0) return -1;
    switch (term.kind) {
      case Term::Kind::kCharacter: {
        State state{State::Kind::kCharacter, next};
        state.firstRange = term.firstRange;
        state.rangeCount = term.rangeCount;
        state.negated = term.negated;
        return add(state);
      }
      case Term::Kind::kTextStart:
        return add({State::Kind::kTextStart, next});
      case Term::Kind::kSequence:
        for (auto part = term.parts.rbegin(); part != term.parts.rend(); ++part) next = make(*part, next);
        return next;
      case Term::Kind::kAlternation: {
        int entry = make(term.parts.back(), next);
        for (size_t i = term.parts.size() - 1; i-- > 0;) entry = either(make(term.parts[i], next), entry);
        return entry;
      }
      case Term::Kind::kRepeat: {
        const Term& body = term.parts.front();
        int entry = next;
        if (term.most < 0) {
          entry = add({State::Kind::kEither, -1, next});
          if (entry < 0) return -1;
          const int bodyEntry = make(body, entry);
          if (bodyEntry < 0) return -1;
          m_out->m_states[static_cast<size_t>(entry)].next = bodyEntry;
        } else {
          for (long i = term.least; i < term.most && entry >= 0; ++i) entry = either(make(body, entry), next);
        }
        for (unsigned i = 0; i < term.least && entry >= 0; ++i) entry = make(body, entry);
        return entry;
      }
    }
    return -1;
  }

  // The places where some state's ranges begin or end cut the characters
  // into classes that every state takes alike.
  void classes() {
    std::vector<char32_t>& bounds = m_out->m_bounds;
    for (const auto& [first, last] : m_out->m_ranges) {
      bounds.push_back(first);
      bounds.push_back(last + 1);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    for (char32_t c = 0; c < m_out->m_asciiClasses.size(); ++c) {
      m_out->m_asciiClasses[c] =
          static_cast<uint32_t>(std::upper_bound(bounds.begin(), bounds.end(), c) - bounds.begin());
    }
  }

  // Orders the states so that each comes after the states its empty ways
  // lead to (a walk that leaves a state once all of those are left); false
  // when empty ways go round, which the translator never writes.
  bool order() {
    std::vector<State>& states = m_out->m_states;
    enum : char { kNew, kOpen, kDone };
    std::vector<char> mark(states.size(), kNew);
    std::vector<std::pair<int, int>> path;  // state, ways tried
    for (size_t root = 0; root < states.size(); ++root) {
      if (mark[root] != kNew) continue;
      path.emplace_back(static_cast<int>(root), 0);
      mark[root] = kOpen;
      while (!path.empty()) {
        auto& [at, tried] = path.back();
        const State& state = states[static_cast<size_t>(at)];
        int way = -1;
        if (state.kind == State::Kind::kEither) {
          way = tried == 0 ? state.next : tried == 1 ? state.other : -1;
        } else if (state.kind == State::Kind::kTextStart) {
          way = tried == 0 ? state.next : -1;
        }
        if (way < 0) {
          mark[static_cast<size_t>(at)] = kDone;
          m_out->m_order.push_back(at);
          path.pop_back();
          continue;
        }
        ++tried;
        if (mark[static_cast<size_t>(way)] == kOpen) return false;
        if (mark[static_cast<size_t>(way)] == kNew) {
          mark[static_cast<size_t>(way)] = kOpen;
          path.emplace_back(way, 0);
        }
      }
    }
    return true;
  }

  const std::string& m_syntax;
  size_t m_at = 0;
  bool m_failed = false;
  std::vector<std::pair<char32_t, char32_t>> m_ranges;
  std::unique_ptr<ChatMatchStarts> m_out;
};

std::unique_ptr<ChatMatchStarts> ChatMatchStarts::compile(const std::string& linearSyntax) {
  return ChatMatchStartsBuilder(linearSyntax).build();
}

bool ChatMatchStarts::takes(const State& state, char32_t c) const {
  for (size_t i = state.firstRange; i < state.firstRange + state.rangeCount; ++i) {
    if (m_ranges[i].first <= c && c <= m_ranges[i].second) return !state.negated;
  }
  return state.negated;
}

uint32_t ChatMatchStarts::classOf(char32_t c) const {
  if (c < m_asciiClasses.size()) return m_asciiClasses[c];
  return static_cast<uint32_t>(std::upper_bound(m_bounds.begin(), m_bounds.end(), c) - m_bounds.begin());
}

// live[s] at a place: whether from state s some piece of the text from
// there on reaches the end; `later` is the same at the next character,
// `c` the character at the place (none at the text's end).
void ChatMatchStarts::step(const char* later, const char32_t* c, bool atTextStart, char* live) const {
  for (int s : m_order) {
    const State& state = m_states[static_cast<size_t>(s)];
    char& out = live[s];
    switch (state.kind) {
      case State::Kind::kEnd:
        out = 1;
        break;
      case State::Kind::kCharacter:
        out = c != nullptr && later[state.next] && takes(state, *c);
        break;
      case State::Kind::kEither:
        out = live[state.next] || live[state.other];
        break;
      case State::Kind::kTextStart:
        out = atTextStart && live[state.next];
        break;
    }
  }
}

namespace {

// The sets of live states one text meets, numbered, and the set each one
// leads to before a character of each class, filled in as the text needs
// them: the automaton read as one state per set, so that a character
// costs one lookup once its set and class were met.
class LiveSets {
 public:
  LiveSets(size_t classes, size_t states) : m_classes(classes), m_states(states) {}

  int32_t number(const std::string& set) {
    const auto [entry, added] = m_numbers.emplace(set, static_cast<int32_t>(m_sets.size()));
    if (added) {
      m_sets.push_back(&entry->first);
      m_before.resize(m_before.size() + m_classes, -1);
    }
    return entry->second;
  }
  const std::string& set(int32_t number) const { return *m_sets[static_cast<size_t>(number)]; }
  int32_t& before(int32_t number, uint32_t characterClass) {
    return m_before[static_cast<size_t>(number) * m_classes + characterClass];
  }
  // Past a few megabytes, the sets themselves and their steps, the sets
  // are met anew; true when they were let go.
  bool keepBounded() {
    if (m_before.size() * sizeof(int32_t) + m_sets.size() * m_states <= kMostBytes) return false;
    m_numbers.clear();
    m_sets.clear();
    m_before.clear();
    return true;
  }

 private:
  static constexpr size_t kMostBytes = size_t{4} << 20;
  size_t m_classes;
  size_t m_states;  // a set's size
  std::unordered_map<std::string, int32_t> m_numbers;
  std::vector<const std::string*> m_sets;  // keys of m_numbers
  std::vector<int32_t> m_before;           // by set and class; -1 until met
};

}  // namespace

std::vector<bool> ChatMatchStarts::in(const std::string& text) const {
  std::vector<bool> starts(text.size() + 1, false);
  std::string live(m_states.size(), 0);
  int32_t place = static_cast<int32_t>(text.size());
  step(nullptr, nullptr, place == 0, live.data());
  starts[static_cast<size_t>(place)] = live[static_cast<size_t>(m_entry)] != 0;
  LiveSets sets(m_bounds.size() + 1, m_states.size());
  int32_t at = sets.number(live);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  while (place > 0) {
    UChar32 read = 0;
    U8_PREV(bytes, 0, place, read);
    const char32_t c = static_cast<char32_t>(read);
    if (place == 0) {
      step(sets.set(at).data(), &c, true, live.data());
      starts[0] = live[static_cast<size_t>(m_entry)] != 0;
      break;
    }
    const uint32_t characterClass = classOf(c);
    int32_t next = sets.before(at, characterClass);
    if (next < 0) {
      step(sets.set(at).data(), &c, false, live.data());
      const bool metAnew = sets.keepBounded();
      next = sets.number(live);
      if (!metAnew) sets.before(at, characterClass) = next;
    }
    at = next;
    starts[static_cast<size_t>(place)] = sets.set(at)[static_cast<size_t>(m_entry)] != 0;
  }
  return starts;
}

}  // namespace gx
