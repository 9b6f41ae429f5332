#include "engine/platform/ChatMaskedText.h"

#include <algorithm>
#include <string_view>

namespace gx {

namespace {

// Whether `piece` holds a character ICU's "." does not match.
bool holdsLineEnd(std::string_view piece) {
  for (size_t i = 0; i < piece.size(); ++i) {
    const auto c = static_cast<unsigned char>(piece[i]);
    if (c >= 0x0A && c <= 0x0D) return true;
    if (c == 0xC2 && i + 1 < piece.size() && static_cast<unsigned char>(piece[i + 1]) == 0x85) return true;
    if (c == 0xE2 && i + 2 < piece.size() && static_cast<unsigned char>(piece[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(piece[i + 2]) == 0xA8 || static_cast<unsigned char>(piece[i + 2]) == 0xA9)) {
      return true;
    }
  }
  return false;
}

}  // namespace

const std::string& ChatMaskedText::current() {
  if (!m_waiting.empty()) {
    std::vector<ChatExpression::Span> spans;
    spans.swap(m_waiting);
    std::sort(spans.begin(), spans.end());
    write(spans);
  }
  return m_text;
}

void ChatMaskedText::mask(const std::vector<ChatExpression::Span>& spans) {
  current();
  write(spans);
}

void ChatMaskedText::write(const std::vector<ChatExpression::Span>& spans) {
  const std::string_view text(m_text);
  bool acrossLines = false;
  // How far each span moves what follows it: it becomes one byte.
  std::vector<std::ptrdiff_t> shiftBefore(spans.size() + 1, 0);
  for (size_t i = 0; i < spans.size(); ++i) {
    const auto& [begin, end] = spans[i];
    acrossLines = acrossLines || begin == end || holdsLineEnd(text.substr(begin, end - begin));
    shiftBefore[i + 1] = shiftBefore[i] + 1 - static_cast<std::ptrdiff_t>(end - begin);
  }
  if (m_placesFound) {
    // A place stands on if no span takes any of its bytes and no "*" goes
    // inside it; it moves by the spans before it (a "*" put in at its
    // start goes before it).
    std::vector<ChatWordScreen::Occurrence> standing;
    for (size_t p = m_nextPlace; p < m_places.size(); ++p) {
      ChatWordScreen::Occurrence place = m_places[p];
      auto after = std::lower_bound(spans.begin(), spans.end(), ChatExpression::Span(place.begin, 0));
      while (after != spans.end() && after->first == place.begin && after->second == place.begin) ++after;
      if (after != spans.end() && after->first < place.end) continue;
      if (after != spans.begin() && std::prev(after)->second > place.begin) continue;
      const std::ptrdiff_t shift = shiftBefore[static_cast<size_t>(after - spans.begin())];
      place.begin = static_cast<size_t>(static_cast<std::ptrdiff_t>(place.begin) + shift);
      place.end = static_cast<size_t>(static_cast<std::ptrdiff_t>(place.end) + shift);
      standing.push_back(place);
    }
    m_places.swap(standing);
    m_nextPlace = 0;
  }
  m_text = ChatExpression::masked(m_text, spans);
  m_maskedBytes.assign(m_text.size(), 0);
  ++m_changes;
  if (acrossLines) ++m_changesAcrossLines;
}

// At each place from the left, the member's first word whose place no mask
// touched; the next after its end.
void ChatMaskedText::maskWords(size_t member, const ChatWordScreen& words) {
  if (!m_placesFound) {
    m_places = words.occurrences(m_text);
    m_placesFound = true;
    m_nextPlace = 0;
    m_maskedBytes.assign(m_text.size(), 0);
  }
  while (m_nextPlace < m_places.size() && m_places[m_nextPlace].member < member) ++m_nextPlace;
  size_t lastEnd = 0;
  while (m_nextPlace < m_places.size() && m_places[m_nextPlace].member == member) {
    const size_t begin = m_places[m_nextPlace].begin;
    bool chosen = begin < lastEnd;  // no place here
    for (; m_nextPlace < m_places.size() && m_places[m_nextPlace].member == member &&
           m_places[m_nextPlace].begin == begin;
         ++m_nextPlace) {
      if (chosen) continue;
      const size_t end = m_places[m_nextPlace].end;
      const auto first = m_maskedBytes.begin() + static_cast<std::ptrdiff_t>(begin);
      const auto last = m_maskedBytes.begin() + static_cast<std::ptrdiff_t>(end);
      if (std::find(first, last, 1) != last) continue;
      std::fill(first, last, 1);
      m_waiting.emplace_back(begin, end);
      lastEnd = end;
      chosen = true;
    }
  }
}

}  // namespace gx
