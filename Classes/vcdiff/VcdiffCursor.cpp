/*
 * Consumes a byte span from the front, moving the position only when a read succeeds. Byte ranges
 * and split-off cursors point into the same memory, so the span must outlive them.
 */
#include "Classes/vcdiff/VcdiffCursor.h"

namespace gx {

bool VcdiffCursor::readByte(uint8_t& value) {
  if (m_next == m_end) return false;
  value = *m_next++;
  return true;
}

bool VcdiffCursor::readVarint(uint64_t& value) {
  uint64_t result = 0;
  for (const uint8_t* p = m_next; p != m_end; ++p) {
    // Checked before the shift so that no high bits are lost. Each byte adds seven bits, highest
    // first: 0x81 0x00 gives 128.
    if (result > (UINT64_MAX >> 8)) return false;
    result = (result << 7) | (*p & 0x7F);
    if ((*p & 0x80) == 0) {
      m_next = p + 1;
      value = result;
      return true;
    }
  }
  return false;
}

bool VcdiffCursor::readBytes(uint64_t count, const uint8_t*& bytes) {
  if (count > remaining()) return false;
  bytes = m_next;
  m_next += count;
  return true;
}

bool VcdiffCursor::split(uint64_t count, VcdiffCursor& part) {
  const uint8_t* bytes = nullptr;
  if (!readBytes(count, bytes)) return false;
  part = VcdiffCursor(bytes, static_cast<size_t>(count));
  return true;
}

}  // namespace gx
