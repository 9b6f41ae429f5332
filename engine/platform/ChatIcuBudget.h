#pragma once

#include <unicode/utypes.h>

#include <cstdint>

U_NAMESPACE_BEGIN
class RegexMatcher;
class UnicodeString;
U_NAMESPACE_END

namespace gx {

/// The time ICU may spend for one chat line on one message, summed over
/// every ask the line makes of it there: its searches, its asks at one
/// place, the asks for a match that takes text where one was empty,
/// whichever of the line's parts makes them (ChatSearch). Once it is spent,
/// ICU stops the ask under way and no other is made: the message is
/// undecided.
///
/// Time is counted from what ICU does, where it does it, never guessed
/// from the expression and never read from a clock (so every client gives
/// the same answer for the same message, however loaded):
/// - every UTF-16 unit it reads, whatever reads it (the match, a look-ahead,
///   a look-behind, the search moving on), again each time it reads it
///   anew: the matchers read the text through ChatIcuText, which counts,
///   each time ICU leaves a chunk, how far it went in it;
/// - every state save of its match engine (one for each character a loop
///   gives back, for each way an alternation tries, ...). ICU tells them
///   through a match callback only once every kSavesPerStep and starts
///   that count again at each new region, so an ask under a step would
///   tell nothing: the saves since the last step are read from the count
///   ICU keeps down to its next step (icuSavesToNextStep) when each ask
///   begins and ends.
/// Each is charged what it costs (kSaveCost, kReadCost: measured, with
/// what ICU does around it, on the path ICU takes for a long message), so
/// the limit is one amount of time for every line whatever kind of work
/// spends it. Once the budget is spent, ICU stops the ask under way at its
/// next state save: reads that spend it bring ICU's count down to its next
/// step to one save. (ICU saves a state at least once for each run of
/// characters a loop reads, so the ask reads at most one such run more.)
class ChatIcuBudget {
 public:
  /// The state saves between two calls of ICU's match callback.
  static constexpr int64_t kSavesPerStep = 10000;

  ChatIcuBudget();
  ChatIcuBudget(const ChatIcuBudget&) = delete;
  ChatIcuBudget& operator=(const ChatIcuBudget&) = delete;

  /// Makes `matcher` read `text` (which must outlive it) through a
  /// ChatIcuText that counts for this budget, and its asks draw on it: ICU
  /// stops one (U_REGEX_STOPPED_BY_CALLER) once it is spent.
  void watch(icu::RegexMatcher& matcher, const icu::UnicodeString& text, UErrorCode& status);

  /// What a state save costs, in picoseconds, with the work ICU does after
  /// it until the next (a loop giving a character back and the check that
  /// follows, a back-reference compared again), measured on the lines that
  /// run away ((x+)+[^xc](?!z), (a+)+\1b: 26 to 34 ns) and those that back
  /// over a message checking words (40 to 46 ns); saves followed by
  /// case-folded compares cost up to 65 ns (docs/measurements.md).
  static constexpr int64_t kSaveCost = 36000;
  /// What reading a UTF-16 unit of a text served in chunks costs, in
  /// picoseconds: the lines whose look-aheads read far, 2.2 to 3.1 ns.
  static constexpr int64_t kReadCost = 3000;

  /// Makes the asks of `matcher`, which holds its text whole, draw on it:
  /// their state saves are counted (ICU reads such a text on a path that
  /// tells nothing of its reading).
  void watchWhole(icu::RegexMatcher& matcher, UErrorCode& status);

  /// Whether it is spent.
  bool spent() const { return used() >= m_limit; }
  /// The time counted so far, in picoseconds: units read and state saves
  /// at their costs.
  int64_t used() const { return m_read * kReadCost + m_saves * kSaveCost; }
  /// The UTF-16 units counted as read so far.
  int64_t read() const { return m_read; }
  /// The state saves counted so far.
  int64_t saves() const { return m_saves; }
  /// The matchers holding their text whole whose asks draw on it
  /// (watchWhole): the second looks taken at the text.
  int wholeMatchers() const { return m_wholeMatchers; }
  /// The time it holds, in picoseconds: ChatExpression::kMatchTimeLimit.
  int64_t limit() const { return m_limit; }

  /// An ask of `matcher` (watched) is about to run, its region set.
  void begin(icu::RegexMatcher& matcher);
  /// It ended: counts the saves it made since its last step.
  void end(const icu::RegexMatcher& matcher);

  /// ICU read `units` more units of the text (ChatIcuText).
  void countRead(int64_t units);
  /// Takes back `saves` state saves counted before: those of asks that a
  /// second matcher makes again over the same text, whose saves are
  /// charged in their place, so a search is charged once.
  void takeBackSaves(int64_t saves) { m_saves -= saves; }

 private:
  static UBool onStep(const void* budget, int32_t steps);

  int64_t m_limit;
  int64_t m_read = 0;
  int64_t m_saves = 0;
  int m_wholeMatchers = 0;
  // The ask under way, if any, and its saves up to ICU's next step.
  icu::RegexMatcher* m_asking = nullptr;
  int64_t m_toNextStep = 0;
};

/// The state saves `matcher` has yet to make before ICU's next step (from
/// kSavesPerStep after a new region down to 1), read from ICU's own count.
int32_t icuSavesToNextStep(const icu::RegexMatcher& matcher);

}  // namespace gx
