#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gx {

/// The backward forms of a split chat line's parts
/// (LinearSyntax::startsPattern) as one program of byte instructions, read
/// from a text's last byte to its first: each form's characters become the
/// bytes of their UTF-8 sequences in reverse order, so a form matches
/// ending at a place of the text read backwards only where a whole
/// character starts (the text being valid UTF-8), and the form's `\z`
/// asserts the end of the text read so (its first byte, reached). A form
/// holds only what the translator writes: `\x{H}`
/// characters, classes of them and ranges (`[...]`, `[^...]`), `(?:...)`,
/// `|`, and the repeats `?`, `*`, `+`, `{n}`, `{n,}`, `{n,m}`.
class ChatStartsProgram {
 public:
  enum class Op : uint8_t {
    kByte,   // a byte in [low, high], then `out`
    kSplit,  // `out` and `other`
    kEnd,    // holds at the end of the text read backwards, then `out`
    kMatch,  // part `out` matches here
  };
  struct Instruction {
    Op op;
    uint8_t low = 0;
    uint8_t high = 0;
    uint32_t out = 0;
    uint32_t other = 0;
  };

  /// The most instructions one form may take: past this it is refused
  /// (its repeats, written out, make it too large to read quickly).
  static constexpr size_t kMostInstructions = size_t{1} << 17;

  /// Adds `form` as part `part`; false (and nothing added) when it is not
  /// in the syntax above or takes more than kMostInstructions, with the
  /// reason in `why`.
  bool add(const std::string& form, uint32_t part, std::string& why);

  /// Gives back the room left over once every form is added.
  void shrink() {
    m_instructions.shrink_to_fit();
    m_starts.shrink_to_fit();
  }

  /// Where every form starts.
  const std::vector<uint32_t>& starts() const { return m_starts; }
  const std::vector<Instruction>& instructions() const { return m_instructions; }
  const Instruction& operator[](uint32_t at) const { return m_instructions[at]; }

  /// Walks what `at` reaches reading nothing: `reach(i)` is called for
  /// each instruction on the way and answers whether it is new to the walk
  /// (only a new one is followed). Splits lead on both ways; an end
  /// assertion leads on when `atEnd` (the whole text has been read).
  /// `stack` is the walk's room, left empty.
  template <typename Reach>
  void close(uint32_t at, bool atEnd, std::vector<uint32_t>& stack, Reach&& reach) const {
    stack.push_back(at);
    while (!stack.empty()) {
      const uint32_t i = stack.back();
      stack.pop_back();
      if (!reach(i)) continue;
      const Instruction& instruction = m_instructions[i];
      if (instruction.op == Op::kSplit) {
        stack.push_back(instruction.other);
        stack.push_back(instruction.out);
      } else if (instruction.op == Op::kEnd && atEnd) {
        stack.push_back(instruction.out);
      }
    }
  }

  /// The bytes its instructions and starts take.
  size_t memory() const {
    return m_instructions.capacity() * sizeof(Instruction) + m_starts.capacity() * sizeof(uint32_t);
  }

 private:
  // Whether the form starting at `start` reaches its match reading nothing
  // (at the end of the text, too).
  bool matchesEmpty(uint32_t start) const;

  std::vector<Instruction> m_instructions;
  std::vector<uint32_t> m_starts;
};

}  // namespace gx
