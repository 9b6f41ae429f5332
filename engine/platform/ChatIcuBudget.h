#pragma once

#include <unicode/utypes.h>

#include <cstdint>

U_NAMESPACE_BEGIN
class RegexMatcher;
U_NAMESPACE_END

namespace gx {

/// The work ICU may do for one chat line on one message, summed over every
/// ask the line makes of it there: its searches, its asks at one place,
/// the asks for a match that takes text where one was empty, whichever of
/// the line's parts makes them (ChatSearch). Once it is spent, ICU stops
/// the ask under way and no other is made: the message is undecided.
///
/// Work is counted in ICU's own unit, the state saves of its match engine
/// (one for each character a loop gives back, for each way an alternation
/// tries, ...), each one counted. ICU tells them through a match callback
/// only once every kSavesPerStep and starts that count again at each new
/// region, so an ask under a step would tell nothing: the saves since the
/// last step are read from the count ICU keeps down to its next step
/// (icuSavesToNextStep) when each ask begins and ends. An ask is charged
/// its saves, or a save for each UTF-16 unit it is known to have read (to
/// the end of its match, to the place where it was ended, or to the text's
/// end where a search found nothing or ICU's word that it touched the end
/// holds: ChatSearch) where that is more, so its reading, with or without
/// saves, is bounded too.
class ChatIcuBudget {
 public:
  /// The state saves between two calls of ICU's match callback.
  static constexpr int64_t kSavesPerStep = 10000;

  ChatIcuBudget();
  ChatIcuBudget(const ChatIcuBudget&) = delete;
  ChatIcuBudget& operator=(const ChatIcuBudget&) = delete;

  /// Makes `matcher`'s asks draw on it: ICU stops one
  /// (U_REGEX_STOPPED_BY_CALLER) at the step that spends it.
  void watch(icu::RegexMatcher& matcher, UErrorCode& status);

  /// Whether it is spent.
  bool spent() const { return m_used >= m_limit; }
  /// The state saves counted so far.
  int64_t used() const { return m_used; }
  /// The saves it holds: ChatExpression::kMatchTimeLimit steps.
  int64_t limit() const { return m_limit; }

  /// An ask of `matcher` (watched) is about to run, its region set.
  void begin(const icu::RegexMatcher& matcher);
  /// It ended, known to have read `units` UTF-16 units: charges its saves,
  /// or a save for each unit where that is more.
  void end(const icu::RegexMatcher& matcher, int64_t units);

 private:
  static UBool onStep(const void* budget, int32_t steps);

  int64_t m_limit;
  int64_t m_used = 0;
  // The saves of the ask under way up to ICU's next step, and used() when
  // it began.
  int64_t m_toNextStep = 0;
  int64_t m_usedBeforeAsk = 0;
};

/// The state saves `matcher` has yet to make before ICU's next step (from
/// kSavesPerStep after a new region down to 1), read from ICU's own count.
int32_t icuSavesToNextStep(const icu::RegexMatcher& matcher);

}  // namespace gx
