#include "engine/platform/ChatWordList.h"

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
  if (m_expressionScreen == kByIcu || m_screens[m_expressionScreen]->full()) {
    m_expressionScreen = m_screens.size();
    m_screens.push_back(std::make_unique<ChatExpressionScreen>());
  }
  m_screens[m_expressionScreen]->add(index, expression.linearSyntax());
  m_screenOf.push_back(m_expressionScreen);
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

bool ChatWordList::maskIn(std::string& text) const {
  // Which linear expressions match the text as it is now, screen by screen;
  // a mask changes the text and so clears what was screened.
  std::vector<char> screened(m_screens.size(), 0);
  std::vector<char> hits(m_expressions.size(), 1);
  for (size_t index = 0; index < m_expressions.size(); ++index) {
    const size_t screenIndex = m_screenOf[index];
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
    if (answer == ChatExpression::Answer::kMatch) screened.assign(screened.size(), 0);
  }
  return true;
}

}  // namespace gx
