#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace gx {

/// The length of the UTF-8 sequence that starts with `lead` (the text is
/// valid UTF-8).
inline size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

/// A chat text (valid UTF-8) as the matchers read it: its bytes, and, made
/// the first time ICU needs them and shared by every search of the text,
/// the same text in UTF-16 and the offsets between the two.
class ChatText {
 public:
  explicit ChatText(const std::string& bytes);
  ~ChatText();
  ChatText(const ChatText&) = delete;
  ChatText& operator=(const ChatText&) = delete;

  const std::string& bytes() const { return m_bytes; }
  size_t size() const { return m_bytes.size(); }

  const icu::UnicodeString& utf16();
  /// The UTF-16 offset of the character that starts at byte `byte`.
  int32_t unitOf(size_t byte);
  /// The byte offset of the character that starts at UTF-16 offset `unit`.
  size_t byteOf(int32_t unit);

 private:
  void convert();

  const std::string& m_bytes;
  std::unique_ptr<icu::UnicodeString> m_utf16;
  std::vector<int32_t> m_unitOf;  // by byte; the text's length at its end
  std::vector<size_t> m_byteOf;   // by UTF-16 unit; the text's size at its end
};

}  // namespace gx
