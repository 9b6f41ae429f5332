#pragma once

#include <string>
#include <string_view>

namespace gx {

class VcdiffCursor;

/// One-shot VCDIFF decoder over a dictionary. It reads the standard format
/// (version 0) and the extended one (version 'S': windows may carry an
/// Adler-32 checksum of their target after the three section lengths, and a
/// window whose data and address sections are both empty has its data and
/// addresses interleaved with the instructions: each instruction's size, if
/// any, then its data or address). Windows may take their source segment
/// from the dictionary or from the target decoded so far. Deltas with
/// secondary compression or their own code table are refused, and so is any
/// delta that would decode to more than kVcdiffMaxWindowSize bytes in one
/// window or kVcdiffMaxTargetSize bytes in all.
class VcdiffDecoder {
 public:
  /// `dictionary` must outlive the decoder.
  explicit VcdiffDecoder(std::string_view dictionary) : m_dictionary(dictionary) {}

  /// Replaces `target` with the decoding of the whole `delta`. On a delta
  /// that is not well formed, does not fit the dictionary or fails its
  /// checksum, returns false with `target` empty; `error()` then says why.
  bool decode(std::string_view delta, std::string& target);

  /// What was wrong with the last delta that failed to decode.
  const char* error() const { return m_error; }

 private:
  bool decodeWindow(VcdiffCursor& in, bool extended, std::string& target);
  bool fail(const char* reason);

  std::string_view m_dictionary;
  const char* m_error = "";
};

}  // namespace gx
