#pragma once

#include <string>

namespace gx {

/// Where ICU, reading a text in chunks rather than whole, may answer the
/// chat expression `source` (ICU's syntax, which compiles) otherwise than on
/// the whole string, both read from one reading of its syntax.
struct IcuChunkedDifferences {
  /// Whether ICU, reading a text in chunks rather than whole, may answer
  /// the expression where it judges a word boundary at the text's end.
  ///
  /// Asked whether a word boundary (`\b`, `\B`) stands at the text's end,
  /// ICU reading in chunks judges from the character before the place in its
  /// text where it last stood, not from the end, and leaves that place a
  /// character further back; everywhere else its two ways agree. Reading the
  /// text forward (a character, a class, a string, a back-reference, each
  /// turn of a repeat of them) leaves that place where the reading ended, so
  /// after reading up to the end it is the end, and at the end nothing more
  /// is read: a repeat that takes nothing there (`s?`, `\w*`,
  /// `(?:ing|er|ed)?`) leaves it at the end too. It stands elsewhere when,
  /// since the reading that reached the end, something moved it without
  /// reading forward to the end:
  /// - what takes characters without reading them: a grapheme `\X`, a
  ///   greedy `.*` or `.+` under `(?s)` (which jump to the end);
  /// - what reads behind the end: a look-behind, `^` under `(?m)`, another
  ///   check judged there (or the same check judged there again: two ways to
  ///   it with nothing read between, `$?\b`, a repeated group), a check in
  ///   the body of a look-ahead judged there;
  /// - a match tried from the end itself, where the place is whatever the
  ///   search left.
  /// A check counts where something of those may come before it at the end
  /// (on the way to it, or on a way tried before it) and its answer there
  /// matters: where the line, or the look-around it stands in, can end after
  /// it without taking a character. Checks under `(?w)` ask a break iterator
  /// of their own and never count. So `\bidiots?\b`, `\bshit\w*\b` and
  /// `\bi\b(?=.*\bhate[sd]?\b)` are not picked; `\bfuck\X?\b`,
  /// `\bfuck.?$?\b`, `[ab]+(?<!x)\b` and `\ba\b\B` are. The answer errs only
  /// toward yes: every way through a look-around, an alternation or a repeat
  /// counts, whether ICU would take it or not. The syntax is read as ICU
  /// reads it: an emoji written as an escaped surrogate pair
  /// (`\bu\b\uD83D\uDE00?\b`) is one character, as `\x{1F600}` is.
  /// Deciding it costs time linear in the line.
  bool judgesTheEndAside = false;

  /// Whether ICU, reading a text in chunks rather than whole, may answer
  /// the expression otherwise where a look-behind stands between a "\r"
  /// and a "\n": in chunks, a `\R` in its body takes the two as one line
  /// break, past the look-behind's place (so the body does not end there);
  /// on the whole string it stops at the place, after the "\r". Only a text
  /// that holds "\r\n" can tell them apart.
  bool readsPastALookBehind = false;
};
IcuChunkedDifferences icuChunkedDifferences(const std::string& source);

}  // namespace gx
