/*
 * Inflates zlib or gzip data of unknown size, from memory or from a file, into a buffer that
 * doubles until the data fits or a limit is reached. Both paths collect a failure reason, clean up
 * in one place and hand over the buffer only on success. Memory results come from new[] and file
 * results from malloc, so they need different releases.
 */
#include "engine/core/support/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

constexpr unsigned int kMemoryHint = 256 * 1024;
constexpr unsigned int kGZipFirstRead = 512 * 1024;
// Window bits 15 plus 32: accept a zlib or a gzip header.
constexpr int kAutoHeaderWindowBits = 15 + 32;

// Inflates into a buffer that grows by doubling up to the limit. Returns the
// length, or 0 after logging why it failed.
unsigned int inflateGrowing(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int hint, unsigned int limit) {
  // Raises the hint to at least 1 and then caps it at the limit, so that growth by doubling starts
  // from a nonzero size.
  unsigned int size = std::min(std::max(hint, 1u), std::max(limit, 1u));
  unsigned char* buffer = new (std::nothrow) unsigned char[size];
  if (buffer == nullptr) {
    CCLog("inflate: cannot allocate %u bytes", size);
    return 0;
  }
  // Zeroed allocator fields make zlib use its default allocation; the input fields must be set
  // before inflateInit2.
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = inLength;
  stream.next_out = buffer;
  stream.avail_out = size;
  if (inflateInit2(&stream, kAutoHeaderWindowBits) != Z_OK) {
    CCLog("inflate: cannot set up a stream");
    delete[] buffer;
    return 0;
  }
  const char* failure = nullptr;
  for (;;) {
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR) {
      failure = "data is not a zlib or gzip stream";
      break;
    }
    if (status == Z_MEM_ERROR) {
      failure = "out of memory";
      break;
    }
    // Order matters: only a full output buffer justifies growing.
    if (stream.avail_out != 0) {
      // Room is left but the stream has not ended: the input ran out.
      failure = "stream is truncated";
      break;
    }
    if (size >= limit) {
      failure = "output exceeds the limit";
      break;
    }
    // Comparing with half the limit avoids overflow in size * 2. From 256 KiB with a limit of 600
    // KiB the sizes run 256, 512, 600.
    const unsigned int grown = size > limit / 2 ? limit : size * 2;
    unsigned char* bigger = new (std::nothrow) unsigned char[grown];
    if (bigger == nullptr) {
      failure = "out of memory";
      break;
    }
    std::memcpy(bigger, buffer, size);
    delete[] buffer;
    buffer = bigger;
    // Output continues behind the copied bytes; zlib must not keep a pointer into the freed
    // buffer.
    stream.next_out = buffer + size;
    stream.avail_out = grown - size;
    size = grown;
  }
  const unsigned int produced = size - stream.avail_out;
  // Every way out of the loop arrives here, so the zlib state is released on failure too. An
  // earlier reason is kept.
  if (inflateEnd(&stream) != Z_OK && failure == nullptr) failure = "stream did not end cleanly";
  // Empty output counts as a failure, which leaves 0 free to mean failure alone.
  if (failure == nullptr && produced == 0) failure = "stream holds no data";
  if (failure != nullptr) {
    CCLog("inflate: %s (%u bytes in, limit %u)", failure, inLength, limit);
    delete[] buffer;
    return 0;
  }
  *out = buffer;
  return produced;
}

}  // namespace

int ccInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int outLengthHint, unsigned int outLengthLimit) {
  *out = nullptr;
  return static_cast<int>(inflateGrowing(in, inLength, out, outLengthHint, outLengthLimit));
}

int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out) {
  // The limit is the default argument of ccInflateMemoryWithHint.
  return ccInflateMemoryWithHint(in, inLength, out, kMemoryHint);
}

int ccInflateGZipFile(const char* path, unsigned char** out, unsigned int outLengthLimit) {
  *out = nullptr;
  // zlib's gzread passes a file without a gzip header through unchanged, so plain files load too.
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) {
    CCLog("gzip: cannot open %s", path);
    return -1;
  }
  const unsigned int limit = std::max(outLengthLimit, 1u);
  unsigned int capacity = std::min(kGZipFirstRead, limit);
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
  unsigned int total = 0;
  const char* failure = buffer == nullptr ? "out of memory" : nullptr;
  while (failure == nullptr) {
    if (total == capacity) {
      // Full: one byte more would cross the limit, so probe for it first.
      if (capacity >= limit) {
        unsigned char probe;
        // No further byte means the data fills the limit exactly, which is accepted.
        const int extra = gzread(file, &probe, 1);
        if (extra < 0) failure = "file is corrupt or truncated";
        else if (extra > 0) failure = "output exceeds the limit";
        break;
      }
      const unsigned int grown = capacity > limit / 2 ? limit : capacity * 2;
      // Kept in a separate pointer because a failed realloc leaves the old block allocated; it is
      // freed below.
      unsigned char* bigger = static_cast<unsigned char*>(std::realloc(buffer, grown));
      if (bigger == nullptr) {
        failure = "out of memory";
        break;
      }
      buffer = bigger;
      capacity = grown;
    }
    const int count = gzread(file, buffer + total, capacity - total);
    if (count < 0) {
      failure = "file is corrupt or truncated";
    } else if (count == 0) {
      break;
    } else {
      total += static_cast<unsigned int>(count);
    }
  }
  int status = Z_OK;
  // Has to be asked before gzclose, which destroys the state that holds the error.
  gzerror(file, &status);
  // A stream cut short only sets a soft error; the reads themselves end quietly.
  if (failure == nullptr && status != Z_OK) failure = "file is corrupt or truncated";
  gzclose(file);
  if (failure != nullptr) {
    CCLog("gzip: %s: %s", path, failure);
    std::free(buffer);
    return -1;
  }
  *out = buffer;
  // Here 0 is a success, an empty file with a buffer to free; failures return -1.
  return static_cast<int>(total);
}

}  // namespace gx
