/*
 * Answers whether an expression matches at a place, keeping the next match found ahead so that
 * places before it need no new search. Places asked of takingAt must not go back, as a kept result
 * speaks only for later ones.
 */
#include "engine/platform/ChatIcuPart.h"

#include <utility>

namespace gx {

ChatIcuPart::ChatIcuPart(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
                         const ChatExpression& line, ChatIcuBudget& budget, std::vector<size_t> wordPlaces)
    : m_search(expression, text, matchers, &line, &budget), m_wordPlaces(std::move(wordPlaces)) {}

ChatIcuPart::Answer ChatIcuPart::at(size_t place, size_t& end) { return m_search.at(place, end); }

ChatIcuPart::Answer ChatIcuPart::takingAt(size_t place, size_t& end) {
  // A match at 5 is dropped unused when 8 is asked; from then on, searches stop at the next word
  // place.
  if (m_next == Next::kFound && m_span.first < place) {
    m_next = Next::kUnknown;
    m_stopAtWords = true;
  }
  // A limit of npos is never reached, so that failure holds for every later place.
  if (m_next == Next::kNone && place >= m_searchedTo) m_next = Next::kUnknown;
  if (m_next == Next::kUnknown) {
    m_searchedTo = std::string::npos;
    if (m_stopAtWords) {
      while (m_nextWordPlace < m_wordPlaces.size() && m_wordPlaces[m_nextWordPlace] <= place) ++m_nextWordPlace;
      if (m_nextWordPlace < m_wordPlaces.size()) m_searchedTo = m_wordPlaces[m_nextWordPlace];
    }
    const Answer answer = m_search.nextBefore(place, m_searchedTo, m_span);
    if (answer == Answer::kUndecided) return answer;
    m_next = answer == Answer::kMatch ? Next::kFound : Next::kNone;
  }
  if (m_next != Next::kFound || m_span.first != place) return Answer::kNoMatch;
  m_next = Next::kUnknown;
  // The kept match is empty, so the search is asked anew here.
  if (m_span.second == place) return m_search.takingAt(place, end);
  end = m_span.second;
  return Answer::kMatch;
}

}  // namespace gx
