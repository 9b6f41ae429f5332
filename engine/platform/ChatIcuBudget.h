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
/// tries, ...), which ICU tells through a match callback once every
/// kSavesPerStep. ICU counts afresh at each ask but a search that goes on
/// from its last match, so what an ask does between two steps would go
/// uncounted: each ask is charged at least one save for each UTF-16 unit it
/// is known to have read (to the end of its match, or to the text's end
/// where it hit it), so its reading, with or without saves, is bounded too.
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

  /// Charges an ask known to have read `units` UTF-16 units at least a save
  /// for each, beyond the saves counted since it began (`usedBefore`,
  /// used() then).
  void chargeRead(int64_t units, int64_t usedBefore);

 private:
  static UBool onStep(const void* budget, int32_t steps);

  int64_t m_limit;
  int64_t m_used = 0;
};

}  // namespace gx
