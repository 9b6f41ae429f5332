#include "engine/platform/ChatText.h"

#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace gx {

ChatText::ChatText(const std::string& bytes) : m_bytes(bytes) {}
ChatText::~ChatText() = default;

void ChatText::convert() {
  if (m_utf16 != nullptr) return;
  m_utf16 = std::make_unique<icu::UnicodeString>(icu::UnicodeString::fromUTF8(m_bytes));
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_bytes.data());
  const int32_t length = static_cast<int32_t>(m_bytes.size());
  m_unitOf.assign(m_bytes.size() + 1, 0);
  m_byteOf.reserve(static_cast<size_t>(m_utf16->length()) + 1);
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    m_unitOf[static_cast<size_t>(start)] = static_cast<int32_t>(m_byteOf.size());
    m_byteOf.push_back(static_cast<size_t>(start));
    if (c > 0xFFFF) m_byteOf.push_back(static_cast<size_t>(start));
  }
  m_unitOf[m_bytes.size()] = static_cast<int32_t>(m_byteOf.size());
  m_byteOf.push_back(m_bytes.size());
}

const icu::UnicodeString& ChatText::utf16() {
  convert();
  return *m_utf16;
}

int32_t ChatText::unitOf(size_t byte) {
  convert();
  return m_unitOf[byte];
}

size_t ChatText::byteOf(int32_t unit) {
  convert();
  return m_byteOf[static_cast<size_t>(unit)];
}

}  // namespace gx
