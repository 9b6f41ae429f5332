#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ChatExpression.h"

namespace gx {

class ChatMatcherCache;
class ChatScreen;

/// The expressions of the chat filter's forbid list or of its replace list,
/// in load order. The expressions the linear-time matcher takes are screened
/// (ChatScreen) by their forms without empty matches, which match where
/// the expressions find or mask: plain words and alternations of them (an
/// empty alternative aside) all together, the others in groups (small ones
/// for expressions open to any text between their parts; apart those that
/// masks can make match), each screen one pass over the text that tells
/// which of its expressions match, so that a text costs a few passes, not
/// one per expression. An expression that matches only the empty text
/// needs no screen: it finds and masks nothing. ICU's expressions and
/// alternations of words and other alternatives (ChatAlternation) are
/// tried one by one. Texts are valid UTF-8.
class ChatWordList {
 public:
  ChatWordList();
  ~ChatWordList();
  ChatWordList(const ChatWordList&) = delete;
  ChatWordList& operator=(const ChatWordList&) = delete;

  void add(ChatExpression expression);
  size_t size() const { return m_expressions.size(); }

  /// kMatch when an expression has a match anywhere in `text` that takes
  /// text (ChatExpression::findIn); kUndecided when one could not decide
  /// before any was found to match.
  /// The screened expressions are asked first.
  /// Single expressions' matchers come from `matchers`.
  ChatExpression::Answer findAnyIn(const std::string& text, ChatMatcherCache& matchers) const;

  /// Applies ChatExpression::maskIn of every expression in list order, each
  /// to the text as the ones before it left it, at the cost of about one
  /// pass over the text per screen, whatever the number of masks and the
  /// order of the list (a pass more for each expression that masks, and
  /// for a screen of expressions that masks can make match each time it is
  /// reached after a change). False, with `text` as far as it got, when an
  /// expression could not decide.
  bool maskIn(std::string& text, ChatMatcherCache& matchers) const;

  /// What the list's screens of expressions need: the least memory they
  /// work well with together (ChatExpressionScreen::leastMemory) and what
  /// its split lines keep (ChatExpression::alternationMemory) with the
  /// least room for their states (ChatPartStarts::kLeastStateMemory), and
  /// how many screens and split lines with states there are.
  struct MatcherDemand {
    int64_t least = 0;
    size_t screens = 0;
    size_t splitLines = 0;
  };
  MatcherDemand matcherDemand() const;
  /// Gives every screen of expressions its least memory and `more` for the
  /// states it builds; answers the memory given in all, which the screens
  /// keep within from then on, with what its split lines keep beside
  /// their states.
  int64_t shareMatcherMemory(int64_t more);

 private:
  // No screen: an expression tried on its own, or none made yet.
  static constexpr size_t kNoScreen = SIZE_MAX;

  // Puts the expression at `index` (words, or linear with a form without
  // empty matches) on the word screen or, by that form, on the last
  // expression screen of its kind (open or closed, masks can make it match
  // or not), or on a new one when that is full.
  void screen(size_t index);

  std::vector<ChatExpression> m_expressions;
  std::vector<std::unique_ptr<ChatScreen>> m_screens;
  size_t m_wordScreen = kNoScreen;
  // The screen being filled of each kind, by [open][masksMakeNoMatch].
  size_t m_filling[2][2] = {{kNoScreen, kNoScreen}, {kNoScreen, kNoScreen}};
  // For each expression, the index of its screen.
  std::vector<size_t> m_screenOf;
  // Whether a word holds a line terminator: its mask could then make a
  // match of `a.*b` across lines.
  bool m_wordsHoldLineEnds = false;
};

}  // namespace gx
