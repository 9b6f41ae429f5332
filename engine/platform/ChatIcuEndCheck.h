#pragma once

#include <string>

namespace gx {

/// Whether ICU, reading a text in chunks rather than whole, may answer the
/// chat expression `source` (ICU's syntax, which compiles) otherwise than on
/// the whole string.
///
/// Asked whether a word boundary stands at the text's end, ICU reading in
/// chunks judges from the character before the place where its text was
/// last read, not from the end; everywhere else its two ways agree. A check
/// of `\b` or `\B` answers rightly there when the step before it read the
/// text up to where it stands (a character, a class, a repeat of them that
/// takes one at least: what reads last leaves the place at its end), and
/// its answer there changes nothing when something after it in its
/// sequence must take a character (nothing can at the end). Any other
/// check counts: one first in its alternative, after an assertion, a
/// look-around, a grapheme `\X`, a back-reference, a repeat that may take
/// none, a repeated group, `.` repeated under `(?s)` (which jumps to the
/// end without reading), or one repeated itself; and every check under
/// `(?w)`. So the answer errs only toward yes.
bool icuMayJudgeTheEndAside(const std::string& source);

}  // namespace gx
