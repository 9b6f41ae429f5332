#include "engine/platform/ChatIcuPart.h"

namespace gx {

ChatIcuPart::ChatIcuPart(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
                         const ChatExpression& line, ChatIcuBudget& budget)
    : m_search(expression, text, matchers, &line, &budget) {}

ChatIcuPart::Answer ChatIcuPart::at(size_t place, size_t& end) { return m_search.at(place, end); }

ChatIcuPart::Answer ChatIcuPart::takingAt(size_t place, size_t& end) {
  if (m_eachPlace) return m_search.takingAt(place, end);
  if (m_next == Next::kFound && m_span.first < place) {
    m_eachPlace = true;
    return m_search.takingAt(place, end);
  }
  if (m_next == Next::kUnknown) {
    const Answer answer = m_search.next(place, m_span);
    if (answer == Answer::kUndecided) return answer;
    m_next = answer == Answer::kMatch ? Next::kFound : Next::kNone;
  }
  if (m_next != Next::kFound || m_span.first != place) return Answer::kNoMatch;
  m_next = Next::kUnknown;
  end = m_span.second;
  return Answer::kMatch;
}

}  // namespace gx
