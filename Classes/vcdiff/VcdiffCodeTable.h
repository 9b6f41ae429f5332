#pragma once

#include <cstdint>
#include <unordered_map>

namespace gx {

/// Instruction types of VCDIFF, with their values in code tables.
enum class VcdiffOp : uint8_t { NoOp = 0, Add = 1, Run = 2, Copy = 3 };

/// One half of a code table entry. A size of 0 means the size follows the
/// code byte as a variable-length integer.
struct VcdiffInstructionCode {
  VcdiffOp op = VcdiffOp::NoOp;
  uint8_t size = 0;
  uint8_t mode = 0;
};

/// VCDIFF's default code table: 256 code bytes, each standing for one
/// instruction or a pair of them (the second NoOp for single ones).
class VcdiffCodeTable {
 public:
  static const VcdiffCodeTable& standard();

  const VcdiffInstructionCode& first(uint8_t code) const { return m_first[code]; }
  const VcdiffInstructionCode& second(uint8_t code) const { return m_second[code]; }

  /// Code byte of a single instruction: the entry with exactly this size if
  /// there is one, otherwise the entry of size 0 (the size then follows).
  uint8_t singleCode(VcdiffOp op, uint64_t size, uint8_t mode) const;

  /// Code byte of a pair with exactly these sizes and modes, or -1.
  int pairCode(VcdiffOp op1, uint64_t size1, uint8_t mode1, VcdiffOp op2, uint64_t size2,
               uint8_t mode2) const;

 private:
  VcdiffCodeTable();
  void set(int code, VcdiffOp op1, int size1, int mode1, VcdiffOp op2, int size2, int mode2);

  VcdiffInstructionCode m_first[256];
  VcdiffInstructionCode m_second[256];
  std::unordered_map<uint32_t, uint8_t> m_singles;
  std::unordered_map<uint32_t, uint8_t> m_pairs;
};

}  // namespace gx
