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
/// on. Each time it asks, what it read in the chunk it held is counted:
/// from where it entered it to where it stands as it leaves it. So the
/// count is how far ICU's reading went, again each time it came back to a
/// chunk it had left. What it reads to and fro inside one chunk between
/// two asks counts only as far as it ended from where it entered; that
/// rereading comes with state saves (a loop giving a character back, and
/// the checks made there), whose cost includes it (ChatIcuBudget).
class ChatIcuText {
 public:
  /// The UTF-16 units of a chunk, but for a character it would cut in two
  /// (one unit more). ICU reads a text served in chunks at the same speed
  /// whatever their size, from 16 units to 256.
  static constexpr int32_t kChunkUnits = 32;
  /// A text of at most this many units is served whole, as one chunk: ICU
  /// reads a text it holds whole about twice as fast, on a path that tells
  /// nothing, so its reading is counted once when it is opened; what it
  /// can read there without saving a state is a few passes over it an ask.
  /// So ordinary chat costs what it cost before it was counted.
  static constexpr int64_t kWholeUnits = 256;

  /// Opens `text` (UTEXT_INITIALIZER, or a text opened before) over
  /// `units`, counting for `budget` (ChatIcuBudget::countRead) what ICU
  /// reads through it and through every clone of it (a matcher reset to it
  /// reads a clone). `units` and `budget` must outlive them all.
  static void open(UText& text, const icu::UnicodeString& units, ChatIcuBudget& budget, UErrorCode& status);
};

}  // namespace gx
