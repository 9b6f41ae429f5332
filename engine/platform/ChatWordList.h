#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ChatExpression.h"

namespace gx {

class ChatScreen;

/// The expressions of the chat filter's forbid list or of its replace list,
/// in load order. The expressions the linear-time matcher takes are screened
/// (ChatScreen): plain words all together, the others in groups (small
/// ones for expressions open to any text between their parts), each
/// screen one pass over the text that tells which of its expressions match,
/// so that a text costs a few passes, not one per expression; ICU's
/// expressions are tried one by one. Texts are valid UTF-8.
class ChatWordList {
 public:
  ChatWordList();
  ~ChatWordList();
  ChatWordList(const ChatWordList&) = delete;
  ChatWordList& operator=(const ChatWordList&) = delete;

  void add(ChatExpression expression);
  size_t size() const { return m_expressions.size(); }

  /// kMatch when an expression matches anywhere in `text`; kUndecided when
  /// one could not decide before any was found to match. The linear
  /// expressions are asked first.
  ChatExpression::Answer findAnyIn(const std::string& text) const;

  /// Applies ChatExpression::maskIn of every expression in list order, each
  /// to the text as the ones before it left it, at the cost of about one
  /// pass over the text per screen, whatever the number of masks (a pass
  /// more after each change an expression other than a word makes). False,
  /// with `text` as far as it got, when an expression could not decide.
  bool maskIn(std::string& text) const;

 private:
  static constexpr size_t kByIcu = SIZE_MAX;

  // Puts the linear expression at `index` on the word screen or on the last
  // expression screen of its kind (open or closed), or on a new one when
  // that is full.
  void screen(size_t index);

  std::vector<ChatExpression> m_expressions;
  std::vector<std::unique_ptr<ChatScreen>> m_screens;
  size_t m_wordScreen = kByIcu;
  size_t m_expressionScreen = kByIcu;
  size_t m_openScreen = kByIcu;
  // For each expression, the index of its screen (kByIcu for ICU's).
  std::vector<size_t> m_screenOf;
};

}  // namespace gx
