/*
 * Synthesises a sine tone in memory and writes it in one call through libsndfile, which encodes
 * the 16-bit samples into the chosen container.
 */
#include "support/SoundFixtures.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace gx::test {

bool writeTone(const std::string& path, const std::string& format, double seconds, double frequency,
               int sampleRate, int channels, double amplitude) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  // Any name other than "ogg" or "flac" falls through to WAV.
  info.format = format == "ogg"    ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS)
                : format == "flac" ? (SF_FORMAT_FLAC | SF_FORMAT_PCM_16)
                                   : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t frames = static_cast<sf_count_t>(seconds * sampleRate);
  std::vector<short> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  const double pi = std::acos(-1.0);
  for (sf_count_t i = 0; i < frames; ++i) {
    // At amplitude 0.5 the peak is 16383.5, rounded to 16384.
    const short value = static_cast<short>(std::lround(amplitude * 32767.0 * std::sin(2.0 * pi * frequency * i / sampleRate)));
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i * channels + c)] = value;
  }
  const bool written = sf_writef_short(file, samples.data(), frames) == frames;
  // The close comes first in the condition so that it runs even after a short write.
  return sf_close(file) == 0 && written;
}

}  // namespace gx::test
