/*
 * Builds the 256-entry instruction table on first use, together with the reverse maps for
 * encoding. set() records each entry under its code byte for decoding and under its operation,
 * size and mode for looking the code up again.
 */
#include "Classes/vcdiff/VcdiffCodeTable.h"

namespace gx {

namespace {

constexpr int kModeCount = 9;  // self, here, 4 near and 3 same modes

// Key of one instruction code for the lookup maps; sizes above 255 never
// appear in a table.
uint32_t halfKey(VcdiffOp op, uint64_t size, uint8_t mode) {
  // The mode takes bits 0-3, the size bits 4-11 and the operation the bits from 12, so a Copy of
  // size 4 in mode 2 is 0x3042. A key stays below 16 bits, which lets two of them share one 32-bit
  // pair key.
  return (static_cast<uint32_t>(op) << 12) | (static_cast<uint32_t>(size) << 4) | mode;
}

}  // namespace

const VcdiffCodeTable& VcdiffCodeTable::standard() {
  static const VcdiffCodeTable table;
  return table;
}

VcdiffCodeTable::VcdiffCodeTable() {
  // Codes are numbered in the order of the loops, so reordering them changes the format: Run is 0,
  // Add 1-18, Copy 19-162, Add with Copy 163-246, and Copy with Add 247-255.
  int code = 0;
  set(code++, VcdiffOp::Run, 0, 0, VcdiffOp::NoOp, 0, 0);
  for (int size = 0; size <= 17; ++size) set(code++, VcdiffOp::Add, size, 0, VcdiffOp::NoOp, 0, 0);
  for (int mode = 0; mode < kModeCount; ++mode) {
    set(code++, VcdiffOp::Copy, 0, mode, VcdiffOp::NoOp, 0, 0);
    for (int size = 4; size <= 18; ++size) set(code++, VcdiffOp::Copy, size, mode, VcdiffOp::NoOp, 0, 0);
  }
  for (int mode = 0; mode <= 5; ++mode) {
    for (int addSize = 1; addSize <= 4; ++addSize) {
      for (int copySize = 4; copySize <= 6; ++copySize) {
        set(code++, VcdiffOp::Add, addSize, 0, VcdiffOp::Copy, copySize, mode);
      }
    }
  }
  for (int mode = 6; mode < kModeCount; ++mode) {
    for (int addSize = 1; addSize <= 4; ++addSize) set(code++, VcdiffOp::Add, addSize, 0, VcdiffOp::Copy, 4, mode);
  }
  for (int mode = 0; mode < kModeCount; ++mode) set(code++, VcdiffOp::Copy, 4, mode, VcdiffOp::Add, 1, 0);
}

void VcdiffCodeTable::set(int code, VcdiffOp op1, int size1, int mode1, VcdiffOp op2, int size2,
                          int mode2) {
  const auto byte = static_cast<uint8_t>(code);
  m_first[code] = {op1, static_cast<uint8_t>(size1), static_cast<uint8_t>(mode1)};
  m_second[code] = {op2, static_cast<uint8_t>(size2), static_cast<uint8_t>(mode2)};
  const uint32_t first = halfKey(op1, size1, mode1);
  if (op2 == VcdiffOp::NoOp) {
    m_singles.emplace(first, byte);
  } else {
    m_pairs.emplace((first << 16) | halfKey(op2, size2, mode2), byte);
  }
}

uint8_t VcdiffCodeTable::singleCode(VcdiffOp op, uint64_t size, uint8_t mode) const {
  if (size <= 255) {
    const auto exact = m_singles.find(halfKey(op, size, mode));
    if (exact != m_singles.end()) return exact->second;
  }
  // An Add of 18 bytes has no exact entry and gets code 1, with the size to follow. at() throws
  // for a combination that has no size-0 entry either.
  return m_singles.at(halfKey(op, 0, mode));
}

int VcdiffCodeTable::pairCode(VcdiffOp op1, uint64_t size1, uint8_t mode1, VcdiffOp op2,
                              uint64_t size2, uint8_t mode2) const {
  // Pairs have fixed sizes only, and a size above 255 would spill into the operation bits of the
  // key.
  if (size1 == 0 || size1 > 255 || size2 == 0 || size2 > 255) return -1;
  const auto found = m_pairs.find((halfKey(op1, size1, mode1) << 16) | halfKey(op2, size2, mode2));
  return found == m_pairs.end() ? -1 : found->second;
}

}  // namespace gx
