#pragma once

#include <cstddef>

namespace gx {

/// Reads the format strings of the "struct" script module, one item at a
/// time, keeping the byte order and alignment that the format selects.
///
/// Options: "<" little-endian, ">" big-endian, "=" native byte order; "!n"
/// sets the largest alignment to n bytes ("!" alone: the native one); "x" one
/// padding byte; "b"/"B" signed/unsigned char, "h"/"H" short, "l"/"L" long,
/// "i[n]"/"I[n]" integers of n bytes (1 to 8; default int); "f" float; "d"
/// double; "s" zero-terminated string (packing refuses one that holds a
/// zero); "c[n]" n chars (default 1; "c0" is a string whose length comes from
/// its argument when packing and from the previous value when unpacking).
/// Spaces are ignored.
/// Formats start little- or big-endian as the machine is, with alignment 1.
class StructFormat {
 public:
  enum class Kind { Padding, Integer, Float, Double, Chars, String };

  struct Item {
    Kind kind = Kind::Padding;
    bool isSigned = false;
    /// Bytes the item takes; 0 for "s" and "c0", whose size depends on the data.
    size_t size = 0;
  };

  StructFormat(const char* text, size_t length) : text_(text), end_(text + length) {}

  /// Reads the next item, consuming byte-order and alignment options on the
  /// way. False at the end of the format or on a malformed one (see error()).
  bool next(Item* item);
  /// Padding bytes to put before `item` when it would start at `offset`;
  /// false (see error()) when the alignment it needs is not a power of two.
  bool paddingBefore(const Item& item, size_t offset, size_t* padding);

  /// The description of the last failure; null when none happened.
  const char* error() const { return error_[0] ? error_ : nullptr; }
  bool littleEndian() const { return littleEndian_; }

 private:
  bool readCount(size_t defaultCount, size_t* count);

  const char* text_;
  const char* end_;
  void fail(const char* message);

  char error_[64] = {};
  bool littleEndian_ = nativeLittleEndian();
  size_t maxAlign_ = 1;

  static bool nativeLittleEndian();
};

}  // namespace gx
