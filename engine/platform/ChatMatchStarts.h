#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gx {

/// Every place of a text where an expression in the linear-time matcher's
/// syntax (LinearSyntax: groups, alternation, classes and literals of
/// `\x{HEX}`, `^` and counted or open repeats) can match, found in one pass
/// from the text's end to its start: the automaton of the expression is run
/// backwards over the text's characters, keeping at each place the set of
/// its states from which some piece of the text that starts there leads to
/// the end of the expression. Each set met is numbered, with the set it
/// leads to before each class of characters, as the text needs them, so a
/// character costs one lookup once its set and class were met, and never
/// more than the automaton's size. It tells only where a match can start:
/// which one the matcher takes there, and where it ends, is the matcher's
/// to say.
class ChatMatchStarts {
 public:
  /// The automaton of `linearSyntax`; null when the syntax is not the
  /// translator's.
  static std::unique_ptr<ChatMatchStarts> compile(const std::string& linearSyntax);

  /// For each byte place of `text` (valid UTF-8), its size included,
  /// whether a match can start there; `^` holds at place 0 only. Places
  /// inside a character are false.
  std::vector<bool> in(const std::string& text) const;

  /// The automaton's states.
  size_t size() const { return m_states.size(); }

 private:
  struct State {
    enum class Kind : uint8_t { kCharacter, kEither, kTextStart, kEnd } kind;
    int32_t next = -1;   // the state after it
    int32_t other = -1;  // kEither: the second way
    // kCharacter: its ranges of code points in m_ranges, and whether it
    // takes the characters outside them.
    uint32_t firstRange = 0;
    uint32_t rangeCount = 0;
    bool negated = false;
  };
  friend class ChatMatchStartsBuilder;

  bool takes(const State& state, char32_t c) const;
  uint32_t classOf(char32_t c) const;
  // The live states at a place from those at the next character (null at
  // the text's end) and the character `c` there.
  void step(const char* later, const char32_t* c, bool atTextStart, char* live) const;

  std::vector<State> m_states;
  std::vector<std::pair<char32_t, char32_t>> m_ranges;
  std::vector<int> m_order;  // each state after those its empty ways lead to
  int m_entry = -1;
  // Where ranges begin and end: the characters between two bounds are
  // taken alike by every state (a class); by ASCII character, its class.
  std::vector<char32_t> m_bounds;
  std::array<uint32_t, 128> m_asciiClasses{};
};

}  // namespace gx
