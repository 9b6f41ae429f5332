/*
 * Gathers a window's instructions into separate data, instruction and address buffers, then joins
 * them behind a header. Each add, run or copy passes through push, which holds one instruction
 * back so that it may share a code byte with the next. finish writes out the one still held, so it
 * must come last.
 */
#include "Classes/vcdiff/VcdiffWindowWriter.h"

#include "Classes/vcdiff/VcdiffFormat.h"
#include "Classes/vcdiff/VcdiffVarint.h"

namespace gx {

void VcdiffWindowWriter::add(const uint8_t* bytes, size_t size) {
  if (size == 0) return;
  m_data.append(reinterpret_cast<const char*>(bytes), size);
  push(VcdiffOp::Add, size, 0);
}

void VcdiffWindowWriter::run(uint8_t byte, size_t size) {
  if (size == 0) return;
  m_data.push_back(static_cast<char>(byte));
  push(VcdiffOp::Run, size, 0);
}

void VcdiffWindowWriter::copy(uint64_t address, size_t size) {
  if (size == 0) return;
  // Must run before push, which advances m_targetSize: the address is encoded relative to the
  // position where this copy starts.
  const uint8_t mode = m_cache.encode(address, m_sourceSize + m_targetSize, m_addresses);
  push(VcdiffOp::Copy, size, mode);
}

void VcdiffWindowWriter::push(VcdiffOp op, uint64_t size, uint8_t mode) {
  m_targetSize += size;
  if (m_pending.op != VcdiffOp::NoOp) {
    const int pair = m_table.pairCode(m_pending.op, m_pending.size, m_pending.mode, op, size, mode);
    if (pair >= 0) {
      m_instructions.push_back(static_cast<char>(pair));
      // The pair code covers both instructions, so nothing is left to hold.
      m_pending = Pending();
      return;
    }
    writeSingle(m_pending);
  }
  m_pending = {op, size, mode};
}

void VcdiffWindowWriter::writeSingle(const Pending& instruction) {
  const uint8_t code = m_table.singleCode(instruction.op, instruction.size, instruction.mode);
  m_instructions.push_back(static_cast<char>(code));
  // A table size of 0 means the code byte does not imply the size, which then follows it.
  if (m_table.first(code).size == 0) appendVcdiffVarint(m_instructions, instruction.size);
}

void VcdiffWindowWriter::finish(bool checksum, uint32_t adler32, std::string& out) {
  if (m_pending.op != VcdiffOp::NoOp) writeSingle(m_pending);
  m_pending = Pending();

  uint8_t indicator = checksum ? kVcdiffWindowChecksum : 0;
  if (m_sourceSize > 0) indicator |= kVcdiffWindowSource;
  out.push_back(static_cast<char>(indicator));
  if (m_sourceSize > 0) {
    appendVcdiffVarint(out, m_sourceSize);
    appendVcdiffVarint(out, 0);
  }
  // Counts every byte after this length field. Five bytes of data, one instruction byte and a
  // five-byte target without checksum give 1 + 1 + 1 + 1 + 1 + 5 + 1 = 11.
  const uint64_t encodingLength =
      vcdiffVarintLength(m_targetSize) + 1 + vcdiffVarintLength(m_data.size()) +
      vcdiffVarintLength(m_instructions.size()) + vcdiffVarintLength(m_addresses.size()) +
      (checksum ? vcdiffVarintLength(adler32) : 0) + m_data.size() + m_instructions.size() +
      m_addresses.size();
  appendVcdiffVarint(out, encodingLength);
  appendVcdiffVarint(out, m_targetSize);
  out.push_back(0);  // no secondary compression of the sections
  appendVcdiffVarint(out, m_data.size());
  appendVcdiffVarint(out, m_instructions.size());
  appendVcdiffVarint(out, m_addresses.size());
  if (checksum) appendVcdiffVarint(out, adler32);
  out += m_data;
  out += m_instructions;
  out += m_addresses;
}

}  // namespace gx
