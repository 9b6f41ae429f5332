#pragma once

#include <optional>
#include <string>

namespace gx {

/// Readers of pieces of a chat expression in ICU's syntax (one that
/// compiles), shared by whatever reads a line's syntax.

/// The length of the spacing or comment at `at` that free spacing (`(?x)`)
/// makes nothing: one white space character, or a "#" and what follows it
/// to the line's end. 0 when none is there.
size_t icuFreeSpacingLength(const std::string& source, size_t at);

/// The length of the comment `(?#...)` at `at`; 0 when none opens there.
size_t icuCommentLength(const std::string& source, size_t at);

/// A quantifier: the least and most counts it allows (most -1: no bound),
/// and whether it is lazy (`*?`) or possessive (`*+`).
struct IcuQuantifier {
  int least = 0;
  int most = -1;
  bool lazy = false;
  bool possessive = false;
};

/// The quantifier at `at` (`*`, `+`, `?`, `{n}`, `{n,}`, `{n,m}`, its lazy
/// or possessive mark read with it), `at` moved past it; nullopt, `at`
/// unmoved, when none stands there.
std::optional<IcuQuantifier> icuQuantifier(const std::string& source, size_t& at);

/// The end of the escape at `at` (a backslash, outside a set) that stands
/// for one character or one class of them: `\xhh` (one or two hex
/// digits), `\x{h...}`, `\uhhhh`, `\Uhhhhhhhh`, `\0ooo` (octal, at most
/// 0377), `\N{name}`, `\p{...}`, `\P{...}`, `\cX`, or a backslash and any
/// one character. An escape of a lead surrogate followed by an escape of a
/// trail surrogate, in any of the hexadecimal forms (`\uD83D\uDE00`,
/// `\x{d83d}\U0000DE00`), with nothing between but what ICU reads as
/// nothing (comments, empty quotations, and spacing under free spacing,
/// `freeSpacing`), is one character, which ICU joins them into: a repeat
/// after them repeats both; the end is the second's. Quotations and
/// back-references are the caller's to read.
size_t icuEscapeEnd(const std::string& source, size_t at, bool freeSpacing);

/// The end of the set that opens at `at` (a "["), its nested sets
/// (`[:alpha:]` among them), properties, escapes and quotations read with
/// it; a "]" first in a set, past a "^", is one of its members. Under free
/// spacing, spacing and comments inside it are nothing. npos when it does
/// not close.
size_t icuSetEnd(const std::string& source, size_t at, bool freeSpacing);

}  // namespace gx
