#pragma once

#include <cstddef>
#include <cstdint>

namespace gx {

/// A bounds-checked reader over a span of delta bytes. Every read fails
/// (returns false, consuming nothing useful) instead of running past the end.
class VcdiffCursor {
 public:
  VcdiffCursor() = default;
  VcdiffCursor(const uint8_t* data, size_t size) : m_next(data), m_end(data + size) {}

  bool atEnd() const { return m_next == m_end; }
  size_t remaining() const { return static_cast<size_t>(m_end - m_next); }

  bool readByte(uint8_t& value);
  /// Reads a variable-length integer; fails on one that does not fit 63 bits
  /// or is cut off.
  bool readVarint(uint64_t& value);
  /// Points `bytes` at the next `count` bytes and skips them.
  bool readBytes(uint64_t count, const uint8_t*& bytes);
  /// Moves the next `count` bytes into a cursor of their own.
  bool split(uint64_t count, VcdiffCursor& part);

 private:
  const uint8_t* m_next = nullptr;
  const uint8_t* m_end = nullptr;
};

}  // namespace gx
