/*
 * Builds autoreleased strings from raw bytes, files and printf formats, and reads the stored text
 * back as numbers, flags and comparisons. A caller that wants to keep a factory's result must
 * retain it. The bytes are held with their length, but the number conversions and compare() read
 * them through c_str() and so stop at the first NUL, while isEqual() and copyWithZone() use them
 * all.
 */
#include "engine/core/CCString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CCCommon.h"

namespace gx {

CCString::CCString(const char* text) : m_bytes(text) {}

CCString::CCString(const std::string& bytes) : m_bytes(bytes) {}

CCString::~CCString() { m_bytes.clear(); }

CCString& CCString::operator=(const CCString& other) {
  m_bytes = other.m_bytes;
  return *this;
}

CCString* CCString::create(const std::string& bytes) {
  CCString* string = new CCString(bytes);
  string->autorelease();
  return string;
}

CCString* CCString::createWithData(const unsigned char* bytes, unsigned long length) {
  if (bytes == nullptr) {
    return nullptr;
  }
  CCString* string = new CCString();
  string->autorelease();
  // The explicit length keeps inner NUL bytes: 'a', 0, 'b' with length 3 stays three bytes.
  string->m_bytes.assign(reinterpret_cast<const char*>(bytes), length);
  return string;
}

CCString* CCString::createWithContentsOfFile(const std::string& fileName) {
  unsigned long size = 0;
  unsigned char* bytes = CCFileUtils::sharedFileUtils()->getFileData(fileName.c_str(), "rb", &size);
  if (bytes == nullptr) return nullptr;
  CCString* string = createWithData(bytes, size);
  // createWithData() has copied the bytes, and the file buffer belongs to this method.
  delete[] bytes;
  return string;
}

CCString* CCString::createWithFormat(const char* format, ...) {
  CCString* string = new CCString();
  string->autorelease();
  va_list args;
  va_start(args, format);
  // Measuring uses up a va_list, so it works on a copy and leaves args for the writing pass.
  va_list measureArgs;
  va_copy(measureArgs, args);
  const int length = std::vsnprintf(nullptr, 0, format, measureArgs);
  va_end(measureArgs);
  if (length < 0) {
    CCLog("CCString::createWithFormat: cannot format \"%s\"", format);
  } else {
    // One extra byte for the NUL vsnprintf writes: "%d" with 42 measures 2, is written into 3 and
    // cut back to 2.
    string->m_bytes.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&string->m_bytes[0], string->m_bytes.size(), format, args);
    string->m_bytes.resize(static_cast<size_t>(length));
  }
  va_end(args);
  return string;
}

int CCString::intValue() const { return m_bytes.empty() ? 0 : std::atoi(m_bytes.c_str()); }

unsigned int CCString::uintValue() const {
  if (m_bytes.empty()) {
    return 0;
  }
  return static_cast<unsigned int>(std::strtoul(m_bytes.c_str(), nullptr, 10));
}

float CCString::floatValue() const {
  return m_bytes.empty() ? 0.0f : static_cast<float>(std::atof(m_bytes.c_str()));
}

double CCString::doubleValue() const { return m_bytes.empty() ? 0.0 : std::atof(m_bytes.c_str()); }

bool CCString::boolValue() const {
  // The match is exact, so "False", "00" and " 0" all count as true.
  return !(m_bytes.empty() || m_bytes == "0" || m_bytes == "false");
}

int CCString::compare(const char* text) const { return std::strcmp(m_bytes.c_str(), text); }

bool CCString::isEqual(const CCObject* object) const {
  // The cast gives null for a null object or another type, and both compare unequal.
  const auto* other = dynamic_cast<const CCString*>(object);
  return other != nullptr && other->m_bytes == m_bytes;
}

CCObject* CCString::copyWithZone(CCZone*) { return new CCString(m_bytes); }

}  // namespace gx
