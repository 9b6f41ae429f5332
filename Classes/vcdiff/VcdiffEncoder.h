#pragma once

#include <string>
#include <string_view>

#include "Classes/vcdiff/VcdiffBlockHash.h"

namespace gx {

/// One-shot VCDIFF encoder built over a dictionary. A delta holds one window
/// (none for an empty target) whose source segment is the whole dictionary;
/// COPY instructions take matches from the dictionary and from earlier bytes
/// of the target, found through a hash of 16-byte blocks.
class VcdiffEncoder {
 public:
  /// Indexes `dictionary`, which must outlive the encoder.
  explicit VcdiffEncoder(std::string_view dictionary);

  /// Replaces `delta` with the encoding of `target`. With `checksum` the
  /// delta uses the extended format and its window carries the Adler-32 of
  /// the target. Fails, leaving `delta` empty, for a target larger than a
  /// decoder accepts (kVcdiffMaxTargetSize).
  bool encode(std::string_view target, bool checksum, std::string& delta) const;

 private:
  std::string_view m_dictionary;
  VcdiffBlockHash m_dictionaryBlocks;
};

}  // namespace gx
