#pragma once

#include <string>

namespace gx::test {

/// Writes a 16-bit PCM sine tone with libsndfile: format "wav", "ogg"
/// (Vorbis) or "flac". Amplitude is a fraction of full scale. False when libsndfile
/// cannot write it.
bool writeTone(const std::string& path, const std::string& format, double seconds, double frequency,
               int sampleRate = 44100, int channels = 1, double amplitude = 0.5);

}  // namespace gx::test
