#pragma once

#include <optional>
#include <string>

namespace gx {

/// The chat word lists' expressions are written in ICU's syntax. Most of
/// them (words, word parts joined by ".*", classes of characters) mean the
/// same to the linear-time matcher (RE2), which decides any text in time
/// proportional to its length. This gives an ICU expression in RE2's syntax
/// with the very same matches (where each match starts and ends, in the
/// order ICU finds them), or nothing when the expression uses a construct
/// whose meaning the two engines do not share exactly: look-around,
/// back-references, flags, possessive or atomic forms, "$", word boundaries
/// and the classes \w, \d, \s, Unicode properties, nested or combined sets,
/// and repetition of a part that can match nothing. Such an expression
/// stays with ICU, as does one whose form without empty matches would grow
/// far beyond it.
///
/// "." is written out as what ICU's "." is: any character but the line
/// terminators U+000A to U+000D, U+0085, U+2028 and U+2029. The expression
/// must be valid UTF-8 that ICU compiles.
struct LinearSyntax {
  std::string pattern;
  /// Whether masks cannot make the expression match a text it did not
  /// match: replacing pieces of the text that hold no line terminator, each
  /// with one "*", makes no new match. So it is when every part of the
  /// expression that can match a "*" is an unbounded run of "." (the gap of
  /// `a.*b`, `.+`, `.{2,}`), which matches the piece that the "*" stands
  /// for as well: the text before the masks held a match too.
  bool masksMakeNoMatch = false;
  /// Whether it can match the empty text (`^` counting: at the start).
  bool matchesEmpty = false;
  /// The same expression with its empty matches taken away
  /// (ChatNonEmptyForm): `pattern` when it cannot match empty, empty when
  /// it matches nothing else.
  std::string nonEmptyPattern;
  /// Where its matches that take text can start, for the split lines'
  /// automaton (ChatPartStarts): its ways that take text, written backwards
  /// (each sequence in reverse order, `^` as `\z`, the end of the text
  /// read backwards, laziness dropped), so that every end of a match of
  /// this in the text read backwards, from its last character to its
  /// first, is a place where the expression can start a match that takes
  /// text in the text itself. A piece that can never match (`a^`) adds no
  /// way. Its
  /// matches are the same strings as nonEmptyPattern's, so the two agree
  /// on every place. Empty when there is no such way, or when a repeat is
  /// counted to more than kMostScannedCount (the automaton's sets of a wide
  /// count grow with it) or the form grows too long.
  std::string startsPattern;
  static constexpr unsigned long kMostScannedCount = 4;
};
std::optional<LinearSyntax> translateToLinearSyntax(const std::string& icuPattern);

}  // namespace gx
