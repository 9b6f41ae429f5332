#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace gx {

class ChatMatcherCache;

/// One expression of a chat word list. Plain words (a word without any
/// character ICU reads as syntax, or an alternation of such words,
/// `w1|w2|...`, bare or in one group) are searched for as text; an
/// expression whose syntax translates (translateToLinearSyntax) is matched
/// by the linear-time matcher (RE2); both decide every text in time
/// proportional to its length. Any other is matched by ICU under a time
/// limit, and what ICU could not decide in time is answered as undecided,
/// never as "no match". Texts are valid UTF-8.
class ChatExpression {
 public:
  enum class Answer { kNoMatch, kMatch, kUndecided };
  /// Where a match stands in a text, in bytes; begin == end for an empty one.
  using Span = std::pair<size_t, size_t>;

  /// The expression `source` of a word list, as ICU compiled it.
  ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled);
  ~ChatExpression();
  ChatExpression(ChatExpression&&) noexcept;
  ChatExpression& operator=(ChatExpression&&) noexcept;

  /// The expression as written in the word list.
  const std::string& source() const { return m_source; }
  /// Whether it is plain words, found as the text they are.
  bool isWord() const { return !m_words.empty(); }
  /// Its words in their order (the first one that stands at a place is the
  /// one matched there); empty for other expressions.
  const std::vector<std::string>& words() const { return m_words; }
  /// Its form for the linear-time matcher; empty for words and when ICU
  /// matches it.
  const std::string& linearSyntax() const { return m_linearSyntax; }
  /// Whether masks cannot make it match where it did not (LinearSyntax);
  /// false when ICU matches it.
  bool masksMakeNoMatch() const { return m_masksMakeNoMatch; }

  /// Whether it matches anywhere in `text`. A linear-time matcher comes
  /// from `matchers`.
  Answer findIn(const std::string& text, ChatMatcherCache& matchers) const;

  /// Every match in `text`, in the order ICU's find loop meets them: each
  /// search starts where the last match ended, one character further after
  /// an empty match. kMatch when there is one.
  Answer matchesIn(const std::string& text, std::vector<Span>& spans, ChatMatcherCache& matchers) const;

  /// Replaces every match in `text` (matchesIn) with one "*". kMatch when it
  /// replaced something; `text` is unchanged otherwise.
  Answer maskIn(std::string& text, ChatMatcherCache& matchers) const;

  /// `text` with every span (in order, apart) replaced by one "*".
  static std::string masked(const std::string& text, const std::vector<Span>& spans);

  /// The size of its program for the linear-time matcher, in instructions;
  /// 0 for words and ICU's expressions.
  int instructions() const { return m_instructions; }

  /// The time one ICU match may take, in steps of ICU's match engine. A
  /// step is ICU's own unit of work, not a fixed time: an expression that
  /// backtracks without end gives up after about 40 ms on a 2.1 GHz core
  /// (docs/measurements.md), a fifth of a millisecond a step.
  static constexpr int kMatchTimeLimit = 200;

  /// The memory a linear-time matcher may use to find out whether it
  /// compiles at all, and to learn the size of its program; the matchers
  /// that match are then given their shares of the filter's bound.
  static constexpr int64_t kCompileMemory = int64_t{64} << 20;

 private:
  Answer wordMatchesIn(const std::string& text, std::vector<Span>& spans) const;
  Answer linearMatchesIn(const std::string& text, std::vector<Span>& spans, ChatMatcherCache& matchers) const;
  Answer icuMatchesIn(const std::string& text, std::vector<Span>* spans) const;
  // Logs the first time only that this expression gave up on a text.
  void gaveUp(const char* why) const;

  std::string m_source;
  std::vector<std::string> m_words;
  std::string m_linearSyntax;
  bool m_masksMakeNoMatch = false;
  int m_instructions = 0;
  std::unique_ptr<icu::RegexPattern> m_icu;
  mutable bool m_gaveUpBefore = false;
};

}  // namespace gx
