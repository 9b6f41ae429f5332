#pragma once

#include <string>

namespace gx {

/// Whether the chat expression `source` (ICU's syntax, which compiles) has
/// a way to match that takes no text, read from its syntax: every
/// assertion (`^`, `$`, `\b`, `\B`, `\A`, `\z`, `\Z`, `\G`, a look-around)
/// taken as holding at some place of some text, a back-reference as empty
/// where its group can be (its digits read as ICU reads them: one more
/// while the number is under the count of groups opened before it),
/// comments and spacing under `(?x)` as nothing, and a repeat as ICU
/// applies it (to the last character of a quotation).
/// A way that can never match (`(?!)`, a negative look-around of what
/// matches empty wherever it is asked) counts for nothing.
bool icuCanMatchEmpty(const std::string& source);

}  // namespace gx
