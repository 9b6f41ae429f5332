/*
 * Walks a format string and yields one item per call of next, while byte-order and alignment
 * options only change the state that applies from there on. paddingBefore combines that alignment
 * with the offset the caller keeps. next answers false both at the end and on a malformed format,
 * so error() has to be asked which it was. The object points into the caller's text, which must
 * outlive it.
 */
#include "Classes/third_party/struct/StructFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace gx {

namespace {

constexpr size_t kMaxIntegerSize = 8;
// Counts above this are refused rather than overflowing while being read.
constexpr size_t kMaxCount = 0x7fffffff;

constexpr size_t nativeAlignment() {
  return std::max({alignof(double), alignof(void*), alignof(long long)});
}

}  // namespace

bool StructFormat::nativeLittleEndian() {
  // The value 1 is stored as the bytes 1, 0 on a little-endian machine and 0, 1 on a big-endian
  // one, so the first byte decides.
  const uint16_t probe = 1;
  return *reinterpret_cast<const unsigned char*>(&probe) == 1;
}

void StructFormat::fail(const char* message) {
  std::snprintf(error_, sizeof(error_), "%s", message);
}

bool StructFormat::readCount(size_t defaultCount, size_t* count) {
  // Without a digit nothing is consumed, so the character here is read as the next option.
  if (text_ == end_ || *text_ < '0' || *text_ > '9') {
    *count = defaultCount;
    return true;
  }
  size_t value = 0;
  while (text_ != end_ && *text_ >= '0' && *text_ <= '9') {
    value = value * 10 + static_cast<size_t>(*text_++ - '0');
    if (value > kMaxCount) {
      fail("size in format too large");
      return false;
    }
  }
  *count = value;
  return true;
}

bool StructFormat::next(Item* item) {
  while (text_ != end_) {
    const char option = *text_++;
    *item = Item();
    switch (option) {
      case ' ':
        continue;
      case '<':
        littleEndian_ = true;
        continue;
      case '>':
        littleEndian_ = false;
        continue;
      case '=':
        littleEndian_ = nativeLittleEndian();
        continue;
      case '!':
        if (!readCount(nativeAlignment(), &maxAlign_)) return false;
        continue;
      case 'x':
        item->kind = Kind::Padding;
        item->size = 1;
        return true;
      case 'b':
      case 'B':
        item->size = sizeof(char);
        break;
      case 'h':
      case 'H':
        item->size = sizeof(short);
        break;
      case 'l':
      case 'L':
        item->size = sizeof(long);
        break;
      case 'i':
      case 'I':
        if (!readCount(sizeof(int), &item->size)) return false;
        if (item->size < 1 || item->size > kMaxIntegerSize) {
          fail("integer size out of limits [1,8]");
          return false;
        }
        break;
      case 'f':
        item->kind = Kind::Float;
        item->size = sizeof(float);
        return true;
      case 'd':
        item->kind = Kind::Double;
        item->size = sizeof(double);
        return true;
      case 's':
        item->kind = Kind::String;
        return true;
      case 'c':
        item->kind = Kind::Chars;
        return readCount(1, &item->size);
      default:
        std::snprintf(error_, sizeof(error_), "invalid format option '%c'", option);
        return false;
    }
    // Only the integer options leave the switch by break; the others have returned or gone on to
    // the next character.
    item->kind = Kind::Integer;
    item->isSigned = option == 'b' || option == 'h' || option == 'l' || option == 'i';
    return true;
  }
  return false;
}

bool StructFormat::paddingBefore(const Item& item, size_t offset, size_t* padding) {
  *padding = 0;
  if (item.kind == Kind::Padding || item.kind == Kind::Chars || item.kind == Kind::String) {
    return true;
  }
  // The limit is judged per item and not when "!" is read: under "!3" a 2-byte item aligns to 2,
  // but a 4-byte item gets 3 and is refused.
  const size_t align = std::min(item.size, maxAlign_);
  if (align <= 1) return true;
  // The masks below need a power of two. With align 4, offset 5 gives (4 - 1) & 3 = 3, and offset
  // 8 gives (4 - 0) & 3 = 0.
  if ((align & (align - 1)) != 0) {
    fail("alignment must be a power of 2");
    return false;
  }
  *padding = (align - (offset & (align - 1))) & (align - 1);
  return true;
}

}  // namespace gx
