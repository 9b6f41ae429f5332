#include "engine/platform/ChatWordList.h"

#include <algorithm>
#include <utility>

#include "engine/platform/ChatScreens.h"

namespace gx {

ChatWordList::ChatWordList() = default;
ChatWordList::~ChatWordList() = default;

void ChatWordList::screen(size_t index) {
  const ChatExpression& expression = m_expressions[index];
  if (expression.isWord()) {
    if (m_wordScreen == kByIcu) {
      m_wordScreen = m_screens.size();
      m_screens.push_back(std::make_unique<ChatWordScreen>());
    }
    m_screens[m_wordScreen]->add(index, expression.source());
    m_screenOf.push_back(m_wordScreen);
    return;
  }
  const bool open = ChatExpressionScreen::isOpen(expression.linearSyntax());
  size_t& current = open ? m_openScreen : m_expressionScreen;
  if (current == kByIcu || m_screens[current]->full()) {
    current = m_screens.size();
    m_screens.push_back(std::make_unique<ChatExpressionScreen>(open));
  }
  m_screens[current]->add(index, expression.linearSyntax());
  m_screenOf.push_back(current);
}

void ChatWordList::add(ChatExpression expression) {
  m_expressions.push_back(std::move(expression));
  const size_t index = m_expressions.size() - 1;
  if (!m_expressions.back().isWord() && m_expressions.back().linearSyntax().empty()) {
    m_screenOf.push_back(kByIcu);
    return;
  }
  screen(index);
}

ChatExpression::Answer ChatWordList::findAnyIn(const std::string& text) const {
  for (const auto& screen : m_screens) {
    bool any = false;
    if (screen->run(text, nullptr, &any)) {
      if (any) return ChatExpression::Answer::kMatch;
      continue;
    }
    for (size_t index : screen->members()) {
      if (m_expressions[index].findIn(text) == ChatExpression::Answer::kMatch) return ChatExpression::Answer::kMatch;
    }
  }
  for (size_t index = 0; index < m_expressions.size(); ++index) {
    if (m_screenOf[index] != kByIcu) continue;
    const ChatExpression::Answer answer = m_expressions[index].findIn(text);
    if (answer != ChatExpression::Answer::kNoMatch) return answer;
  }
  return ChatExpression::Answer::kNoMatch;
}

// Plain words are masked from one pass over the text: a mask takes text
// away and puts a "*" in its place, and no word holds a "*", so a mask only
// ever removes places where a word stands, never makes one. The places
// found once therefore serve every word after it: a word masks those of its
// places that no mask touched, in order, each after the end of its last.
// The masks are kept aside and made in one go when an expression of another
// kind needs the text (or at the end), so masking costs a pass per screen
// and per change that another kind of expression makes, whatever the
// number of masks.
bool ChatWordList::maskIn(std::string& text) const {
  // Which linear expressions match the text as it is now, screen by screen.
  std::vector<char> screened(m_screens.size(), 0);
  std::vector<char> hits(m_expressions.size(), 1);
  // The words' places in `text`, by member, the bytes masked since, and the
  // spans to replace.
  std::vector<ChatWordScreen::Occurrence> places;
  bool placesFound = false;
  size_t nextPlace = 0;
  std::vector<char> maskedBytes;
  std::vector<std::pair<size_t, size_t>> spans;

  const auto changed = [&] {
    screened.assign(screened.size(), 0);
    placesFound = false;
  };
  const auto makeWordMasks = [&] {
    if (spans.empty()) return;
    std::sort(spans.begin(), spans.end());
    std::string masked;
    masked.reserve(text.size());
    size_t copied = 0;
    for (const auto& [begin, end] : spans) {
      masked.append(text, copied, begin - copied);
      masked += '*';
      copied = end;
    }
    masked.append(text, copied, std::string::npos);
    text = std::move(masked);
    spans.clear();
    changed();
  };

  for (size_t index = 0; index < m_expressions.size(); ++index) {
    const size_t screenIndex = m_screenOf[index];
    if (screenIndex != kByIcu && screenIndex == m_wordScreen) {
      if (!placesFound) {
        places = static_cast<const ChatWordScreen&>(*m_screens[m_wordScreen]).occurrences(text);
        maskedBytes.assign(text.size(), 0);
        nextPlace = 0;
        placesFound = true;
      }
      while (nextPlace < places.size() && places[nextPlace].member < index) ++nextPlace;
      size_t lastEnd = 0;
      for (; nextPlace < places.size() && places[nextPlace].member == index; ++nextPlace) {
        const ChatWordScreen::Occurrence& place = places[nextPlace];
        const auto first = maskedBytes.begin() + static_cast<std::ptrdiff_t>(place.begin);
        const auto last = maskedBytes.begin() + static_cast<std::ptrdiff_t>(place.end);
        if (place.begin < lastEnd || std::find(first, last, 1) != last) continue;
        std::fill(first, last, 1);
        spans.emplace_back(place.begin, place.end);
        lastEnd = place.end;
      }
      continue;
    }
    makeWordMasks();
    if (screenIndex != kByIcu) {
      if (!screened[screenIndex]) {
        if (!m_screens[screenIndex]->run(text, &hits, nullptr)) {
          for (size_t member : m_screens[screenIndex]->members()) hits[member] = 1;
        }
        screened[screenIndex] = 1;
      }
      if (!hits[index]) continue;
    }
    const ChatExpression::Answer answer = m_expressions[index].maskIn(text);
    if (answer == ChatExpression::Answer::kUndecided) return false;
    if (answer == ChatExpression::Answer::kMatch) changed();
  }
  makeWordMasks();
  return true;
}

}  // namespace gx
