#pragma once

#include <string>

#include "engine/core/CCObject.h"

namespace gx {

/// A reference-counted byte string with an explicit length: it may hold any
/// byte, NUL included. Numbers read from property lists arrive as text and
/// are converted with the value functions below.
class CCString : public CCObject {
 public:
  CCString() = default;
  /// The text up to its NUL.
  explicit CCString(const char* text);
  /// An exact copy of the bytes, length included.
  explicit CCString(const std::string& bytes);
  ~CCString() override;

  /// Copies the other string's bytes.
  CCString& operator=(const CCString& other);

  /// A new string holding a copy of the bytes, autoreleased.
  static CCString* create(const std::string& bytes);
  /// A new string holding exactly `length` bytes, autoreleased; null when
  /// `bytes` is null.
  static CCString* createWithData(const unsigned char* bytes, unsigned long length);
  /// A new string formatted printf-style, whatever its length, autoreleased;
  /// never null (an invalid format gives the empty string, logged).
  static CCString* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
  /// A new string holding the whole file the name resolves to (read with
  /// CCFileUtils::getFileData), autoreleased; null when it cannot be read.
  static CCString* createWithContentsOfFile(const std::string& fileName);

  /// The bytes, NUL-terminated; valid while the string lives unchanged.
  const char* getCString() const { return m_bytes.c_str(); }
  /// The byte length, NUL bytes counted.
  unsigned int length() const { return static_cast<unsigned int>(m_bytes.size()); }
  /// The bytes as a standard string (length included).
  const std::string& getString() const { return m_bytes; }

  /// `atoi` of the text; 0 when empty.
  int intValue() const;
  /// The text as an unsigned 32-bit number (`strtoul`; a leading minus
  /// negates modulo 2^32, so "-1" gives 4294967295); 0 when empty.
  unsigned int uintValue() const;
  /// `atof` of the text rounded to float; 0 when empty.
  float floatValue() const;
  /// `atof` of the text; 0 when empty.
  double doubleValue() const;
  /// False for the empty text, "0" and "false" (exactly); true otherwise.
  bool boolValue() const;
  /// Byte-wise comparison of the text (up to its first NUL) with `text`.
  int compare(const char* text) const;

  /// True for a `CCString` with the same length and bytes.
  bool isEqual(const CCObject* object) const override;
  /// A new string with all the bytes, NUL bytes included (one reference, not
  /// autoreleased).
  CCObject* copyWithZone(CCZone* zone) override;

 private:
  std::string m_bytes;
};

}  // namespace gx
