/*
 * Decodes a whole sound file into memory through libsndfile. decodeSoundFile loads the bytes, and
 * decodeSound shows them to the library as a file by way of the memory callbacks below. Those
 * callbacks share one MemoryFile, whose position moves with each read and seek.
 */
#include "engine/platform/linux/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/platform/CCCommon.h"
#include "engine/platform/linux/WholeFile.h"

namespace gx {

namespace {

// A sound is read whole and decoded whole into 16-bit samples that stay in
// memory while it plays. 128 MB holds 12 minutes of CD-quality stereo as
// plain samples (176,400 bytes a second), longer than any game's music; a
// compressed file that long is far smaller.
constexpr size_t kMaxSoundFileBytes = size_t{128} << 20;

// Borrows the bytes, so they must outlive the open sound. The position stays between 0 and size,
// because a seek outside is refused and a read stops at the end.
struct MemoryFile {
  const unsigned char* data;
  sf_count_t size;
  sf_count_t position;
};

sf_count_t memoryLength(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
  MemoryFile* file = static_cast<MemoryFile*>(user);
  // With 1000 bytes, SEEK_END and offset -100 give 900. Exactly 1000 is allowed, being the end;
  // 1001 returns -1 and leaves the position alone.
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : file->size;
  const sf_count_t target = base + offset;
  if (target < 0 || target > file->size) return -1;
  file->position = target;
  return target;
}

sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
  MemoryFile* file = static_cast<MemoryFile*>(user);
  // At position 990 of 1000, a request for 64 bytes gives 10, and the next one gives 0, which
  // marks the end.
  const sf_count_t n = std::max<sf_count_t>(0, std::min(count, file->size - file->position));
  if (n > 0) std::memcpy(out, file->data + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

// Fills the write slot of the callback table; the sound is opened for reading, so nothing is
// stored.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

bool decodeSound(const unsigned char* data, size_t size, DecodedSound* out) {
  if (data == nullptr || size == 0) return false;
  MemoryFile file{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (sound == nullptr) return false;
  bool ok = info.channels > 0 && info.samplerate > 0 && info.frames > 0;
  if (ok) {
    out->channels = info.channels;
    out->sampleRate = info.samplerate;
    // Frames hold one sample per channel: 44100 stereo frames need 88200 samples.
    out->samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0);
    const sf_count_t frames = sf_readf_short(sound, out->samples.data(), info.frames);
    ok = frames > 0;
    // The count read can be lower than the header announced. Cutting the rest keeps the zeros of
    // the assign from playing as silence at the end. When nothing was read, the samples end up
    // empty and the result is false.
    out->samples.resize(static_cast<size_t>(std::max<sf_count_t>(frames, 0)) * static_cast<size_t>(info.channels));
  }
  sf_close(sound);
  return ok;
}

bool decodeSoundFile(const std::string& path, DecodedSound* out) {
  std::string bytes;
  std::string reason;
  if (!readWholeFile(path, kMaxSoundFileBytes, &bytes, &reason)) {
    CCLog("audio: cannot read %s: %s", path.c_str(), reason.c_str());
    return false;
  }
  if (!decodeSound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out)) {
    CCLog("audio: cannot decode %s", path.c_str());
    return false;
  }
  return true;
}

}  // namespace gx
