#pragma once

#include <string>
#include <vector>

#include "engine/platform/ChatPart.h"
#include "engine/platform/ChatSearch.h"

namespace gx {

/// A part only ICU reads. ICU cannot tell where a match starts without
/// finding its end, so a search from the place asked finds its next match,
/// which answers every place up to its start; past a match that another
/// alternative won over, it searches again from the place asked. ICU's own
/// search runs over the places as one ask whose steps ICU counts, as it
/// does for the line matched whole, and goes on from the end of a match
/// the part took. Once a word has won over a match, whose end was then
/// computed in vain, each search ends at the next place where a word that
/// comes before the part in the line stands, so no end is computed in vain
/// where a word wins again. Where its search meets an empty match, whether
/// a match that takes text starts there is asked only when the walk stands
/// there, as the line whole asks only at the places its search tries:
/// never inside a match that won over it. Every ask draws on the line's
/// budget for the text, which all its parts share, each search ended so
/// and begun anew past the word charged every save ICU made in it, however
/// few: once it is spent, the part answers kUndecided.
class ChatIcuPart : public ChatPart {
 public:
  /// `wordPlaces`: the byte places, in order, where words that come before
  /// the part in the line stand.
  ChatIcuPart(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
              const ChatExpression& line, ChatIcuBudget& budget, std::vector<size_t> wordPlaces);

  Answer at(size_t place, size_t& end) override;
  Answer takingAt(size_t place, size_t& end) override;

 private:
  enum class Next { kUnknown, kFound, kNone };

  ChatSearch m_search;
  // Its next match from the place last searched from, if any before
  // m_searchedTo.
  Next m_next = Next::kUnknown;
  ChatExpression::Span m_span;
  size_t m_searchedTo = std::string::npos;
  std::vector<size_t> m_wordPlaces;
  size_t m_nextWordPlace = 0;
  bool m_stopAtWords = false;
};

}  // namespace gx
