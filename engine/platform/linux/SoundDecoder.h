#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {

/// A whole sound as interleaved 16-bit samples.
struct DecodedSound {
  std::vector<int16_t> samples;
  int channels = 0;
  int sampleRate = 0;
};

/// Decodes a WAV, OGG or FLAC file held in memory (libsndfile's virtual
/// I/O). False when the bytes are not a sound libsndfile reads.
bool decodeSound(const unsigned char* data, size_t size, DecodedSound* out);

/// Reads and decodes a file; false with a "GX: " line naming the path when
/// it cannot be read or decoded.
bool decodeSoundFile(const std::string& path, DecodedSound* out);

}  // namespace gx
