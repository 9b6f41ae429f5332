#include "engine/extensions/richtext/Utf8Scanner.h"

#include <cstdint>

namespace gx::extension {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte starts and the bits it gives;
// 0 for a byte that starts none.
int sequenceLength(unsigned char lead, uint32_t& bits) {
  if (lead < 0x80) {
    bits = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    bits = lead & 0x1F;
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    bits = lead & 0x0F;
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    bits = lead & 0x07;
    return 4;
  }
  return 0;
}

bool isValidCodePoint(uint32_t code, int length) {
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length]) return false;  // overlong
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return code <= 0x10FFFF;
}

}  // namespace

const char* nextUtf8Character(const char* text, std::string& character) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint32_t code = 0;
  const int length = sequenceLength(bytes[0], code);
  if (length == 0) {
    character = kReplacementCharacter;
    return text + 1;
  }
  for (int i = 1; i < length; ++i) {
    if (bytes[i] == 0) {
      character = kReplacementCharacter;
      return text + i;  // cut short by the end of the text
    }
    if (!isContinuation(bytes[i])) {
      character = kReplacementCharacter;
      return text + 1;
    }
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  if (!isValidCodePoint(code, length)) {
    character = kReplacementCharacter;
    return text + 1;
  }
  character.assign(text, static_cast<size_t>(length));
  return text + length;
}

}  // namespace gx::extension
