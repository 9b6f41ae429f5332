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

class ChatAlternation;
class ChatMatcherCache;

/// One expression of a chat word list. Plain words (a word without any
/// character ICU reads as syntax, or an alternation of such words,
/// `w1|w2|...`, bare or in one group, empty alternatives aside) are searched
/// for as text; an alternation of many plain words with other alternatives
/// among them, or such an alternation in a group that something follows,
/// has its words searched for as text and the rest matched apart
/// (ChatAlternation); an expression whose syntax translates
/// (translateToLinearSyntax) is matched by the linear-time matcher (RE2);
/// all of these decide every text in time proportional to its length. Any
/// other is matched by ICU under one limit of ICU's time for the line on
/// the text, whatever the number of asks it takes (kMatchTimeLimit), and
/// what ICU could not decide within it is answered as undecided, never as
/// "no match". Texts are valid UTF-8.
///
/// An empty match counts for nothing: finding (a forbid list) and masking
/// (the replace list) take only matches that take text, as the same
/// expression written without its empty matches would (`cat|` as `cat`,
/// `a||b` as `a|b`, `x*` as `x+`); masking takes at each place the first
/// of the expression's ways to match there that takes text. One that
/// matches only the empty text finds and masks nothing.
class ChatExpression {
 public:
  enum class Answer { kNoMatch, kMatch, kUndecided };
  /// Where a match stands in a text, in bytes; begin == end for an empty one.
  using Span = std::pair<size_t, size_t>;

  /// The expression `source` of a word list, as ICU compiled it.
  ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled);
  /// The same, matched as one expression (by RE2 or ICU), never as words:
  /// a part of an alternation of words.
  static ChatExpression whole(std::string source, std::unique_ptr<icu::RegexPattern> compiled);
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
  /// Whether its words are matched apart from its other alternatives.
  bool isAlternation() const { return m_alternation != nullptr; }
  /// The most a split line keeps from one message to the next
  /// (ChatAlternation::memory); 0 for any other expression.
  int64_t alternationMemory() const;
  /// Whether it can match the empty text: words with an empty alternative,
  /// a linear expression that can, an ICU expression whose syntax has a
  /// way that takes no text (icuCanMatchEmpty).
  bool matchesEmpty() const { return m_matchesEmpty; }
  /// Its form for the linear-time matcher; empty for words, alternations
  /// matched apart and when ICU matches it.
  const std::string& linearSyntax() const { return m_linearSyntax; }
  /// That form with its empty matches taken away (LinearSyntax); empty
  /// when it has no other.
  const std::string& nonEmptySyntax() const { return m_nonEmptySyntax; }
  /// Where its matches that take text can start, read backwards by the
  /// automaton of its split line (LinearSyntax::startsPattern); empty when
  /// the automaton does not read it.
  const std::string& startsSyntax() const { return m_startsSyntax; }
  /// Whether masks cannot make it match where it did not (LinearSyntax);
  /// false when ICU matches it.
  bool masksMakeNoMatch() const { return m_masksMakeNoMatch; }
  /// Whether ICU matches it and, reading a text in chunks, may judge a word
  /// boundary at the text's end otherwise than on the whole string
  /// (IcuChunkedDifferences).
  bool icuJudgesTheEndAside() const { return m_icuJudgesTheEndAside; }
  /// Whether ICU matches it and, reading a text in chunks, may end a
  /// look-behind otherwise than on the whole string where the text holds
  /// "\r\n" (IcuChunkedDifferences).
  bool icuReadsPastALookBehind() const { return m_icuReadsPastALookBehind; }
  /// The expression as ICU matches it; null when it does not.
  const icu::RegexPattern* icu() const { return m_icu.get(); }
  /// The same followed by "not where the search began", which, searched
  /// from a place, matches there its first way that takes text: made at
  /// the first use; null when it does not compile.
  const icu::RegexPattern* icuNonEmpty() const;

  /// Whether it has a match anywhere in `text` that takes text (matchesIn
  /// would find one). A linear-time matcher comes from `matchers`.
  Answer findIn(const std::string& text, ChatMatcherCache& matchers) const;

  /// Every match in `text` that is not empty, in the order ICU's find loop
  /// meets them: each search starts where the last match ended, and takes
  /// the leftmost place where the expression matches text, there its first
  /// way that does. kMatch when there is one.
  Answer matchesIn(const std::string& text, std::vector<Span>& spans, ChatMatcherCache& matchers) const;

  /// Replaces every match in `text` (matchesIn) with one "*". kMatch when it
  /// replaced something; `text` is unchanged otherwise.
  Answer maskIn(std::string& text, ChatMatcherCache& matchers) const;

  /// `text` with every span (in order, apart) replaced by one "*".
  static std::string masked(const std::string& text, const std::vector<Span>& spans);

  /// The size of its program for the linear-time matcher, in instructions;
  /// 0 for words and ICU's expressions.
  int instructions() const { return m_instructions; }
  /// The same for its form without empty matches.
  int nonEmptyInstructions() const { return m_nonEmptyInstructions; }

  /// Logs the first time only that this expression gave up on a text.
  void gaveUp(const char* why) const;
  /// The source as a log line shows it: whole up to 1 KB, else its start,
  /// cut between characters, and its size.
  std::string shownSource() const;
  static std::string shown(const std::string& source);

  /// The time ICU may spend for one line on one message, in milliseconds,
  /// summed over every ask the line makes, counted from ICU's state saves
  /// and the characters it reads at what each costs (ChatIcuBudget), never
  /// read from a clock. Above what the lines that must be answered need: a
  /// line that reads to the end and gives every character back, 1,450 x's
  /// (44.3 ms counted), a word, `.*` and a word under `(?i)` on 10,240
  /// characters of clean chat (31 ms); below what keeps the dearest reading
  /// (look-aheads to the end, about 3.9 ns a unit in a loaded client) under
  /// 60 ms (docs/measurements.md).
  static constexpr int64_t kMatchTimeLimit = 45;

  /// The memory a linear-time matcher may use to find out whether it
  /// compiles at all, and to learn the size of its program; the matchers
  /// that match are then given their shares of the filter's bound.
  static constexpr int64_t kCompileMemory = int64_t{64} << 20;

 private:
  explicit ChatExpression(std::string source);
  // Chooses RE2 or ICU for the expression as one.
  void matchWhole(std::unique_ptr<icu::RegexPattern> compiled);
  Answer wordMatchesIn(const std::string& text, std::vector<Span>& spans) const;

  std::string m_source;
  std::vector<std::string> m_words;
  bool m_matchesEmpty = false;
  std::unique_ptr<ChatAlternation> m_alternation;
  std::string m_linearSyntax;
  std::string m_nonEmptySyntax;
  std::string m_startsSyntax;
  bool m_masksMakeNoMatch = false;
  int m_instructions = 0;
  int m_nonEmptyInstructions = 0;
  std::unique_ptr<icu::RegexPattern> m_icu;
  bool m_icuJudgesTheEndAside = false;
  bool m_icuReadsPastALookBehind = false;
  mutable std::unique_ptr<icu::RegexPattern> m_icuNonEmpty;
  mutable bool m_icuNonEmptyTried = false;
  mutable bool m_gaveUpBefore = false;
};

}  // namespace gx
