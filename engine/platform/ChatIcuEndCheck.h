#pragma once

#include <string>

namespace gx {

/// Whether ICU, reading a text in chunks rather than whole, may answer the
/// chat expression `source` (ICU's syntax, which compiles) otherwise than on
/// the whole string.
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
/// counts, whether ICU would take it or not.
bool icuMayJudgeTheEndAside(const std::string& source);

/// Whether ICU, reading a text in chunks rather than whole, may answer
/// `source` (which compiles) otherwise than on the whole string where a
/// look-behind stands between a "\r" and a "\n": in chunks, a `\R` in its
/// body takes the two as one line break, past the look-behind's place (so
/// the body does not end there); on the whole string it stops at the place,
/// after the "\r". Only a text that holds "\r\n" can tell them apart.
bool icuMayReadPastALookBehind(const std::string& source);

}  // namespace gx
