#pragma once

#include <unicode/utypes.h>

#include <cstdint>
#include <memory>

#include "engine/platform/ChatExpression.h"

U_NAMESPACE_BEGIN
class RegexMatcher;
U_NAMESPACE_END

namespace gx {

class ChatIcuBudget;
class ChatText;

/// One expression matched as one (by the linear-time matcher or by ICU,
/// never as words) over one text: ICU's matchers are made once for the
/// text and see all of it (lookbehind, `\b`, `^` and `$` before and after
/// the place searched from), as ICU's own search loop does. Every ask of
/// ICU draws on one budget for the line on the text (ChatIcuBudget); once
/// it is spent, each answers kUndecided (logged once).
class ChatSearch {
  // ICU's matcher of one expression over the text, reading it through the
  // line's budget (ChatIcuBudget::watch); and, for an expression whose
  // answers may differ on a text served in chunks, a twin that holds the
  // text whole, made and asked only where they can differ: once an ask of
  // the counted matcher reached the text's end, or from the first ask on
  // a text that holds "\r\n" (IcuChunkedDifferences); until then the two
  // answer alike. From then on the twin is asked the same after the
  // counted matcher, and its answers are taken.
  struct IcuMatcher {
    const icu::RegexPattern* pattern = nullptr;
    std::unique_ptr<icu::RegexMatcher> counted;
    std::unique_ptr<icu::RegexMatcher> whole;
    // Whether the twin answers from the first ask.
    bool wholeAtOnce = false;
    // Where the counted matcher's region last began, and its searches
    // since, each going on from the last: what the twin repeats to catch up.
    int64_t regionStart = 0;
    int searches = 0;
    // The state saves of those asks, which the twin's take the place of.
    int64_t saves = 0;
    icu::RegexMatcher& answering() const { return whole != nullptr ? *whole : *counted; }
  };

 public:
  using Answer = ChatExpression::Answer;
  using Span = ChatExpression::Span;

  /// `line`: the word list's expression that `expression` is a part of,
  /// which a give-up is logged as; the expression itself when null.
  /// `budget`: the line's budget on the text, which every ask of ICU by
  /// the searches of all its parts draws on; null only for an expression
  /// the linear-time matcher reads.
  ChatSearch(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
             const ChatExpression* line = nullptr, ChatIcuBudget* budget = nullptr);
  ~ChatSearch();
  ChatSearch(ChatSearch&&) noexcept;

  /// The leftmost match at or after byte `from` that takes text: at that
  /// place, the first of the expression's ways to match that is not empty.
  /// So the expression's matches are those of the same expression written
  /// without its empty matches (`cat|` as `cat`, `x*` as `x+`). ICU's `\G`
  /// stands for `from`, the end of the last match, except where an empty
  /// match was turned down: there it stands for that place. Asked from the
  /// end of the match it last found, ICU's search goes on from there as
  /// its own find loop does, its steps counted on from that search's.
  Answer next(size_t from, Span& span);
  /// The same for an expression only ICU reads, whose search ends before
  /// trying a place at or after byte `stop`: kNoMatch then says that no
  /// match starts before `stop`. It ends at an empty match too, its span
  /// the answer: whether a match that takes text starts there is asked
  /// apart (takingAt), only by a caller that stands there.
  Answer nextBefore(size_t from, size_t stop, Span& span);

  /// Whether it matches at byte `place`, and where the first of its ways
  /// to match there ends (at `place` itself when that way is empty).
  Answer at(size_t place, size_t& end);

  /// Whether it matches at byte `place` taking text, and where the first
  /// of its ways to match there that is not empty ends (next, asked at one
  /// place only): for ICU, its form followed by "not where the search
  /// began" asked at that place.
  Answer takingAt(size_t place, size_t& end);

  /// Whether it has a match anywhere in the text that takes text: whether
  /// next(0, ...) finds one.
  Answer any();

 private:
  // ICU's matcher of `pattern` over the text, made at the first use.
  IcuMatcher* icuMatcher(IcuMatcher& matcher, const icu::RegexPattern& pattern, UErrorCode& status);
  // Sets the region of `matcher` (and of its twin, once it answers) from
  // UTF-16 unit `start` to the text's end.
  void icuRegion(IcuMatcher& matcher, int64_t start, UErrorCode& status) const;
  // Asks ICU through `matcher`: a search (from its region's start or its
  // last match) or a match at its region's start, drawing on the budget;
  // U_REGEX_TIME_OUT once it is spent. Where the two may answer otherwise
  // (IcuMatcher), the twin is asked the same and answers from then on
  // (matcher.answering()): the search is charged once, what the counted
  // matcher read and the twin's state saves in place of its own; the
  // counted matcher then goes on from where the twin's answer leaves it.
  bool icuAsk(IcuMatcher& matcher, bool search, UErrorCode& status);
  bool icuAskOne(icu::RegexMatcher& matcher, bool search, UErrorCode& status);
  // Makes the twin and brings it to where the counted matcher stood before
  // its last ask: its region, and the `searches` made in it since.
  bool icuWholeCatchesUp(IcuMatcher& matcher, int searches, UErrorCode& status);
  Answer icuNext(size_t from, size_t stop, bool emptyEnds, Span& span);
  Answer icuTakingAt(size_t place, size_t& end);
  // ICU's find loop is about to try UTF-16 unit `place`: false ends it there.
  static UBool onFindProgress(const void* search, int64_t place);
  // ICU's match of `pattern` at UTF-16 unit `place` through `matcher`, and its end.
  bool icuAt(IcuMatcher& matcher, const icu::RegexPattern& pattern, int32_t place,
             int32_t& end, UErrorCode& status);
  // The linear-time matcher of `syntax` over the text from `from` on.
  bool linearMatch(const std::string& syntax, int instructions, size_t from, bool anchored, Span& span) const;
  Answer gaveUp(UErrorCode status) const;

  const ChatExpression* m_expression;
  const ChatExpression* m_line;
  ChatText* m_text;
  ChatMatcherCache* m_matchers;
  ChatIcuBudget* m_budget;
  IcuMatcher m_icu;
  IcuMatcher m_icuNonEmpty;
  // The UTF-16 unit where m_icu's last search found a match that took text
  // ends, from which it can go on without a new region; -1 when it cannot.
  int32_t m_searchGoesOnAt = -1;
  // The UTF-16 unit before which m_icu's search under way ends, and whether
  // it ended there.
  int64_t m_stopAt = INT64_MAX;
  bool m_stopped = false;
};

}  // namespace gx
