/*
 * Loads a CCZ container, checks its header, deciphers it when needed and inflates the payload. The
 * key and the initial block live in one process-wide state, from which the key stream is derived
 * on first use and then kept. Key and block may therefore be set in either order, but the block
 * must be set before an enciphered file is loaded. Nothing locks this state, so configuring and
 * decoding must not overlap on different threads.
 */
#include "engine/core/support/CCZContainer.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "enciphered containers are read as little-endian words in place");

namespace gx {

namespace {

constexpr unsigned int kHeaderSize = 16;
constexpr unsigned int kEncipheredOffset = 12;
constexpr int kLeadingWords = 512;
constexpr int kWordStride = 64;

// stream is a cache computed from key and block; streamValid must be cleared whenever either of
// them changes.
struct KeyState {
  unsigned int key[4] = {0, 0, 0, 0};
  unsigned int block[kCCZKeyStreamWords] = {};
  unsigned int stream[kCCZKeyStreamWords] = {};
  bool blockSet = false;
  bool streamValid = false;
};

KeyState& keyState() {
  static KeyState state;
  return state;
}

// XXTEA (corrected block TEA) encipherment of n words in place.
void xxteaEncipher(unsigned int* v, int n, const unsigned int key[4]) {
  constexpr unsigned int kDelta = 0x9e3779b9u;
  // A long block gets few rounds: for 1024 words 52 / n is 0, leaving 6.
  unsigned int rounds = 6 + 52 / static_cast<unsigned int>(n);
  unsigned int sum = 0;
  // z carries the word changed last; starting from the final word closes the ring that the modulo
  // below forms at the other end.
  unsigned int z = v[n - 1];
  do {
    sum += kDelta;
    const unsigned int e = (sum >> 2) & 3;
    for (int p = 0; p < n; ++p) {
      const unsigned int y = v[(p + 1) % n];
      const unsigned int mx =
          (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
      z = v[p] += mx;
    }
  } while (--rounds != 0);
}

unsigned int readBigEndian32(const unsigned char* p) {
  return (static_cast<unsigned int>(p[0]) << 24) | (static_cast<unsigned int>(p[1]) << 16) |
         (static_cast<unsigned int>(p[2]) << 8) | p[3];
}

unsigned int readBigEndian16(const unsigned char* p) {
  return (static_cast<unsigned int>(p[0]) << 8) | p[1];
}

// Checks the header; returns null when it is acceptable, else the reason.
const char* headerProblem(const unsigned char* data, bool* enciphered) {
  // Reads the first eight bytes, so the caller must have checked the size already.
  const unsigned int type = readBigEndian16(data + 4);
  const unsigned int version = readBigEndian16(data + 6);
  if (std::memcmp(data, "CCZ!", 4) == 0) {
    *enciphered = false;
    if (version > 2) return "unsupported version";
  } else if (std::memcmp(data, "CCZp", 4) == 0) {
    *enciphered = true;
    if (version != 0) return "unsupported version";
    if (!ccHasPvrEncryptionKey()) return "enciphered, but no key is configured";
  } else {
    return "not a CCZ container";
  }
  if (type != 0) return "unsupported compression type";
  return nullptr;
}

}  // namespace

void ccSetPvrEncryptionKey(unsigned int k0, unsigned int k1, unsigned int k2, unsigned int k3) {
  KeyState& state = keyState();
  const unsigned int words[4] = {k0, k1, k2, k3};
  for (int i = 0; i < 4; ++i) {
    if (state.key[i] != words[i]) {
      state.key[i] = words[i];
      state.streamValid = false;
    }
  }
}

void ccSetPvrEncryptionInitialBlock(const unsigned int* words) {
  KeyState& state = keyState();
  // Reads all kCCZKeyStreamWords words; the copy lets the caller drop its array afterwards.
  std::memcpy(state.block, words, sizeof(state.block));
  state.blockSet = true;
  state.streamValid = false;
}

bool ccHasPvrEncryptionKey() { return keyState().blockSet; }

void ccDecodeCCZpPayload(unsigned int* words, int count) {
  KeyState& state = keyState();
  if (!state.streamValid) {
    // Built from the block as configured, so a later key change starts afresh.
    std::memcpy(state.stream, state.block, sizeof(state.stream));
    xxteaEncipher(state.stream, kCCZKeyStreamWords, state.key);
    state.streamValid = true;
  }
  int index = 0;
  const int leading = count < kLeadingWords ? count : kLeadingWords;
  for (int i = 0; i < leading; ++i) {
    words[i] ^= state.stream[index];
    index = (index + 1) % kCCZKeyStreamWords;
  }
  // The stream index carries on from the leading words: word 512 takes stream word 512, word 576
  // takes 513. With a count of 600 these two are the only words touched past the first 512.
  for (int i = kLeadingWords; i < count; i += kWordStride) {
    words[i] ^= state.stream[index];
    index = (index + 1) % kCCZKeyStreamWords;
  }
}

int ccInflateCCZFile(const char* name, unsigned char** out) {
  *out = nullptr;
  unsigned long size = 0;
  unsigned char* data = CCFileUtils::sharedFileUtils()->getFileData(name, "rb", &size);
  if (data == nullptr) return -1;
  const char* problem = nullptr;
  bool enciphered = false;
  if (size < kHeaderSize) {
    problem = "shorter than the header";
  } else {
    problem = headerProblem(data, &enciphered);
  }
  unsigned int length = 0;
  // Deciphered with another key, a container's length and payload read as
  // noise: those two faults say so.
  bool keyMayBeWrong = false;
  if (problem == nullptr) {
    // Must come before the length is read, because the enciphered range starts at that field. Up
    // to three bytes at the end that fill no word stay as they are.
    if (enciphered) {
      ccDecodeCCZpPayload(reinterpret_cast<unsigned int*>(data + kEncipheredOffset),
                          static_cast<int>((size - kEncipheredOffset) / 4));
    }
    length = readBigEndian32(data + 12);
    // Checked before allocating, so a damaged header cannot request a huge buffer; the bound also
    // keeps the returned length within int.
    if (length > kCCZMaxLength) {
      problem = "claims more data than any texture holds";
      keyMayBeWrong = enciphered;
    }
  }
  unsigned char* buffer = nullptr;
  if (problem == nullptr) {
    // At least one byte, because malloc(0) may return null, which would look like a failure.
    buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (buffer == nullptr) problem = "out of memory";
  }
  if (problem == nullptr) {
    // Passed in as the buffer's capacity and set by uncompress to the bytes written, so a payload
    // that is too short is noticed as well.
    uLongf produced = length;
    const int status = uncompress(buffer, &produced, data + kHeaderSize, size - kHeaderSize);
    if (status != Z_OK || produced != length) {
      problem = "payload does not inflate to the length in its header";
      keyMayBeWrong = enciphered;
    }
  }
  // Success and failure both pass here, so the file data is released exactly once.
  delete[] data;
  if (problem != nullptr) {
    CCLog("CCZ: %s: %s%s", name, problem,
          keyMayBeWrong ? " (it is enciphered: the container key may be wrong)" : "");
    // buffer is still null when the failure came before the allocation; free accepts that.
    std::free(buffer);
    return -1;
  }
  *out = buffer;
  return static_cast<int>(length);
}

}  // namespace gx
