#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Classes/vcdiff/VcdiffAddressCache.h"
#include "Classes/vcdiff/VcdiffCodeTable.h"

namespace gx {

/// Builds one window of a delta from instructions given in target order:
/// ADD and RUN data go to the data section, COPY addresses through the
/// address cache to the address section, and the instructions to their own
/// section as code bytes of the default code table, two at a time where the
/// table has a code for the pair.
class VcdiffWindowWriter {
 public:
  /// `sourceSize` bytes of source segment come first in the window's address
  /// space; 0 writes a window without a source segment.
  explicit VcdiffWindowWriter(uint64_t sourceSize) : m_sourceSize(sourceSize) {}

  void add(const uint8_t* bytes, size_t size);
  void run(uint8_t byte, size_t size);
  /// Copies `size` bytes from `address` in the source segment followed by
  /// the target written so far (the copy may overlap what it writes).
  void copy(uint64_t address, size_t size);

  /// Appends the window to `out`: a source segment of the whole source at
  /// position 0, and when `checksum` is set the checksum flag and `adler32`
  /// (extended format only).
  void finish(bool checksum, uint32_t adler32, std::string& out);

 private:
  struct Pending {
    VcdiffOp op = VcdiffOp::NoOp;
    uint64_t size = 0;
    uint8_t mode = 0;
  };

  void push(VcdiffOp op, uint64_t size, uint8_t mode);
  void writeSingle(const Pending& instruction);

  const VcdiffCodeTable& m_table = VcdiffCodeTable::standard();
  VcdiffAddressCache m_cache;
  uint64_t m_sourceSize = 0;
  uint64_t m_targetSize = 0;
  Pending m_pending;
  std::string m_data;
  std::string m_instructions;
  std::string m_addresses;
};

}  // namespace gx
