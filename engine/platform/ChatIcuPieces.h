#pragma once

#include <string>
#include <vector>

namespace gx {

/// A piece of a chat expression in ICU's syntax, by what it does to ICU's
/// place in its text.
struct IcuPiece {
  enum class Kind {
    kSequence,     // its parts one after another
    kAlternation,  // one of its parts
    kRepeat,       // its one part, from `least` to `most` times (-1: no bound)
    kReads,        // takes characters, reading them
    kJumps,        // takes characters without reading them
    kCheck,        // \b or \B
    kMoves,        // reads behind its place, taking nothing
    kNothing,      // takes and reads nothing
    kAhead,        // a look-ahead, its body the one part
    kNotAhead,     // a negative look-ahead
    kBehind,       // a look-behind, either way
  };
  Kind kind = Kind::kSequence;
  std::vector<IcuPiece> parts;
  int least = 1;
  int most = 1;
  bool dotAll = false;     // a "." under (?s)
  bool lineBreak = false;  // \R
};

/// The pieces of the chat expression `source` (ICU's syntax, which
/// compiles), its syntax read as ICU reads it: groups, alternatives,
/// look-arounds, flags scoped as ICU scopes them, `\Q..\E`, free spacing,
/// comments, back-references, repeats (a greedy `.*` or `.+` under `(?s)`
/// as a jump to the end), and an escaped surrogate pair as one character
/// (icuEscapeEnd). Characters read one after another, no repeat on any,
/// are one piece; so is a group of one alternative.
IcuPiece icuPiecesOf(const std::string& source);

/// Whether `piece` has a way that takes no character.
bool icuMayTakeNothing(const IcuPiece& piece);

}  // namespace gx
