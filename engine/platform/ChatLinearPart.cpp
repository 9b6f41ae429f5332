#include "engine/platform/ChatLinearPart.h"

#include "engine/platform/ChatMatchStarts.h"
#include "engine/platform/ChatText.h"

namespace gx {

ChatLinearPart::ChatLinearPart(const ChatExpression& expression, const ChatMatchStarts* starts, ChatText& text,
                               ChatMatcherCache& matchers, const ChatExpression& line)
    : m_search(expression, text, matchers, &line), m_starts(starts), m_text(&text) {}

ChatLinearPart::Answer ChatLinearPart::at(size_t place, size_t& end) {
  return canStart(place) ? m_search.at(place, end) : Answer::kNoMatch;
}

ChatLinearPart::Answer ChatLinearPart::takingAt(size_t place, size_t& end) {
  return canStart(place) ? m_search.takingAt(place, end) : Answer::kNoMatch;
}

bool ChatLinearPart::canStart(size_t place) {
  if (m_starts == nullptr) return true;
  if (m_places.empty()) m_places = m_starts->in(m_text->bytes());
  return m_places[place];
}

}  // namespace gx
