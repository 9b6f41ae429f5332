#pragma once

#include <string>
#include <vector>

namespace gx {

/// An expression in the linear-time matcher's syntax (LinearSyntax) with
/// its empty matches taken away: at a place, the ways the expression
/// matches there, in the order the matcher tries them, less those that take
/// no text. `cat|` becomes `cat`, `x*` `x+`, `x*?` `x+?`, `a?b?` `ab?|b`.
///
/// The ways are kept in their order as parts, each of which matches only
/// text or only the empty text, so that a part that follows (a sequence)
/// is put after each text part whole and after each empty part without
/// its empty ways. An empty part holds either anywhere or, for `^`, at the
/// text's start only; one that an earlier empty part already covers adds
/// nothing (the later ways it opens were tried already), so there are at
/// most two empty parts and three text parts.
class ChatNonEmptyForm {
 public:
  /// An atom that matches only text (a character, a class, "." or a
  /// repeat of such that takes at least one), in the matcher's syntax.
  static ChatNonEmptyForm text(std::string syntax);
  /// The empty text, anywhere (an empty sequence or alternative, `x?`'s
  /// other way, `{0}`).
  static ChatNonEmptyForm empty();
  /// The empty text at the text's start (`^`).
  static ChatNonEmptyForm emptyAtStart();

  /// Appends `other`'s ways after this one's (this|other).
  void orElse(const ChatNonEmptyForm& other);
  /// This followed by `next`, whose whole syntax is `nextSyntax`.
  void followedBy(const std::string& nextSyntax, const ChatNonEmptyForm& next);

  /// Whether some way of it takes no text (at the text's start at least).
  bool matchesEmpty() const;
  /// The ways that take text, in order, as one expression of the matcher's
  /// syntax; empty when every way is empty.
  std::string syntax() const;
  /// The bytes of syntax it holds, which a sequence of nested optional
  /// parts can make grow fast.
  size_t size() const { return m_size; }

 private:
  enum class Kind { kText, kEmpty, kEmptyAtStart };
  struct Part {
    Kind kind;
    std::string syntax;        // of a text part
    bool alternation = false;  // whether it is several joined by "|"
  };

  void add(Part part);
  // The part's syntax as one atom.
  static std::string grouped(const Part& part);

  std::vector<Part> m_parts;
  size_t m_size = 0;
};

}  // namespace gx
