#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace re2 {
class RE2;
}

namespace gx {

/// One expression of a chat word list. A plain word (no character ICU reads
/// as syntax) is searched for as text; an expression whose syntax translates
/// (translateToLinearSyntax) is matched by the linear-time matcher (RE2);
/// both decide every text in time proportional to its length. Any other is
/// matched by ICU under a time limit, and what ICU could not decide in time
/// is answered as undecided, never as "no match". Texts are valid UTF-8.
class ChatExpression {
 public:
  enum class Answer { kNoMatch, kMatch, kUndecided };

  /// The expression `source` of a word list, as ICU compiled it.
  ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled);
  ~ChatExpression();
  ChatExpression(ChatExpression&&) noexcept;
  ChatExpression& operator=(ChatExpression&&) noexcept;

  /// The expression as written in the word list.
  const std::string& source() const { return m_source; }
  /// Whether it is a plain word, found as the text it is.
  bool isWord() const { return m_word; }
  /// Its form for the linear-time matcher; empty for a word and when ICU
  /// matches it.
  const std::string& linearSyntax() const { return m_linearSyntax; }

  /// Whether it matches anywhere in `text`.
  Answer findIn(const std::string& text) const;

  /// Replaces every match in `text`, in the order found, with one "*"
  /// (an empty match too; after one, the search goes on one character
  /// further). kMatch when it replaced something; `text` is unchanged
  /// otherwise.
  Answer maskIn(std::string& text) const;

  /// The time one ICU match may take, in steps of ICU's match engine. A
  /// step is ICU's own unit of work, not a fixed time: an expression that
  /// backtracks without end gives up after about 40 ms on a 2.1 GHz core
  /// (docs/measurements.md), a fifth of a millisecond a step.
  static constexpr int kMatchTimeLimit = 200;

  /// The memory the linear-time matcher may use for one expression, or for
  /// one screen of them: its compiled form and the states it builds as it
  /// meets text, which it keeps from one message to the next. Its default
  /// (8 MB) leaves a list written as one large alternation (thousands of
  /// words) without room for its states, and every match of it then falls
  /// back to the slow matcher.
  static constexpr int64_t kLinearMatcherMemory = int64_t{64} << 20;

 private:
  Answer icuFindIn(const std::string& text) const;
  Answer icuMaskIn(std::string& text) const;
  Answer linearMaskIn(std::string& text) const;
  Answer wordMaskIn(std::string& text) const;
  // Logs the first time only that this expression gave up on a text.
  void gaveUp(const char* why) const;

  std::string m_source;
  bool m_word = false;
  std::string m_linearSyntax;
  std::unique_ptr<re2::RE2> m_linear;
  std::unique_ptr<icu::RegexPattern> m_icu;
  mutable bool m_gaveUpBefore = false;
};

}  // namespace gx
