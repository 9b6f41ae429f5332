#pragma once

#include <string>

namespace gx::extension {

/// The replacement character U+FFFD in UTF-8.
inline constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";

/// Reads one character of the zero-terminated UTF-8 text at `text` (not at
/// its end) into `character` and returns where the next one starts. A valid
/// sequence of one to four bytes is copied as it stands. A byte that starts
/// no valid sequence reads as U+FFFD and is skipped alone; a sequence cut
/// short by the end of the text reads as one U+FFFD and ends the text.
/// Nothing past the terminating zero is read.
const char* nextUtf8Character(const char* text, std::string& character);

}  // namespace gx::extension
