#include "engine/platform/ChatLinearPart.h"

namespace gx {

ChatLinearPart::ChatLinearPart(const ChatExpression& expression, bool scanned, ChatText& text,
                               ChatMatcherCache& matchers, const ChatExpression& line)
    : m_search(expression, text, matchers, &line), m_expression(&expression), m_scanned(scanned) {}

ChatLinearPart::Answer ChatLinearPart::at(size_t place, size_t& end) {
  if (m_scanned || m_expression->matchesEmpty()) return m_search.at(place, end);
  return startsAt(place, end);
}

ChatLinearPart::Answer ChatLinearPart::takingAt(size_t place, size_t& end) {
  return m_scanned ? m_search.takingAt(place, end) : startsAt(place, end);
}

// The match found is kept while the places asked stay between where its
// search began and where it starts (what follows the group is asked at
// words' ends, which may come back a little).
ChatLinearPart::Answer ChatLinearPart::startsAt(size_t place, size_t& end) {
  if (!m_searched || place < m_searchedFrom || (m_found && m_span.first < place)) {
    m_searched = true;
    m_searchedFrom = place;
    m_found = m_search.next(place, m_span) == Answer::kMatch;
  }
  if (!m_found || m_span.first != place) return Answer::kNoMatch;
  end = m_span.second;
  return Answer::kMatch;
}

}  // namespace gx
