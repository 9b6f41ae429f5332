/*
 * Turns base64 text into bytes by collecting six bits per character and emitting three bytes for
 * every four characters. base64Decode only adds the allocation and the logging around
 * base64DecodeInto.
 */
#include "engine/core/support/Base64.h"

#include <new>

#include "engine/platform/CCCommon.h"

namespace gx {

namespace {

int alphabetValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength) {
  unsigned int written = 0;
  unsigned long bits = 0;
  int pending = 0;
  bool sawPad = false;
  for (unsigned int i = 0; i < inLength; ++i) {
    if (in[i] == '=') {
      sawPad = true;
      break;
    }
    const int value = alphabetValue(in[i]);
    // Skipped characters do not count towards a group, so a line break may fall inside one.
    if (value < 0) continue;
    bits = (bits << 6) | static_cast<unsigned long>(value);
    if (++pending == 4) {
      out[written++] = static_cast<unsigned char>(bits >> 16);
      out[written++] = static_cast<unsigned char>(bits >> 8);
      out[written++] = static_cast<unsigned char>(bits);
      bits = 0;
      pending = 0;
    }
  }
  int errors = 0;
  if (sawPad) {
    // A single character carries six bits, too few for a byte.
    if (pending == 1) {
      errors = 1;
    } else if (pending == 2) {
      out[written++] = static_cast<unsigned char>(bits >> 4);
    } else if (pending == 3) {
      // Three characters hold 18 bits, of which the lowest two are dropped. "TWE=" collects 79236:
      // shifted by 10 it gives 77 ("M"), shifted by 2 and cut to a byte 97 ("a").
      out[written++] = static_cast<unsigned char>(bits >> 10);
      out[written++] = static_cast<unsigned char>(bits >> 2);
    }
  }
  *outLength = written;
  return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
  *out = new (std::nothrow) unsigned char[base64DecodedCapacity(inLength)];
  if (*out == nullptr) {
    CCLog("base64: cannot allocate for %u characters", inLength);
    return 0;
  }
  unsigned int length = 0;
  if (base64DecodeInto(in, inLength, *out, &length) != 0) {
    CCLog("base64: malformed text of %u characters (a lone character before \"=\")", inLength);
    delete[] *out;
    *out = nullptr;
    return 0;
  }
  // Can be 0 for empty text too; then *out is not null and still has to be released.
  return static_cast<int>(length);
}

}  // namespace gx
