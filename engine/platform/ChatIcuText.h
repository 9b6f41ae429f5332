#pragma once

#include <unicode/utext.h>

#include <cstdint>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace gx {

class ChatIcuBudget;

/// A text as a chat line's ICU matcher reads it, served a chunk of a few
/// UTF-16 units at a time, a chunk never ending inside a character. ICU
/// reads within the chunk it holds and asks for another (the one after, or
/// the one before) whenever it reads past it, wherever in the expression
/// that read is: its match, a look-ahead, a look-behind, its search moving
/// on. Every chunk it asks for is counted as read in full, so the count is
/// everything ICU read, again each time it came back to a chunk it had
/// left, rounded up to whole chunks.
class ChatIcuText {
 public:
  /// The UTF-16 units of a chunk, but for a character it would cut in two
  /// (one unit more): a read is charged at most this much more than it
  /// read. ICU reads a text served in chunks at the same speed whatever
  /// their size, from 16 units to 256.
  static constexpr int32_t kChunkUnits = 32;
  /// A text of at most this many units is served whole, as one chunk: ICU
  /// reads a text it holds whole about twice as fast, and what it can read
  /// there without saving a state is a few passes over it an ask. So
  /// ordinary chat costs what it cost before it was counted.
  static constexpr int64_t kWholeUnits = 256;

  /// Opens `text` (UTEXT_INITIALIZER, or a text opened before) over
  /// `units`, counting for `budget` (ChatIcuBudget::countRead) what ICU
  /// reads through it and through every clone of it (a matcher reset to it
  /// reads a clone). `units` and `budget` must outlive them all.
  static void open(UText& text, const icu::UnicodeString& units, ChatIcuBudget& budget, UErrorCode& status);
};

}  // namespace gx
