#include "engine/platform/ChatWordList.h"

#include <algorithm>
#include <utility>

#include "engine/platform/ChatMaskedText.h"
#include "engine/platform/ChatPartStarts.h"
#include "engine/platform/ChatScreens.h"

namespace gx {

namespace {

bool holdsLineEnd(const std::string& word) {
  return word.find_first_of("\x0b\x0c\r") != std::string::npos || word.find("\xc2\x85") != std::string::npos ||
         word.find("\xe2\x80\xa8") != std::string::npos || word.find("\xe2\x80\xa9") != std::string::npos;
}

}  // namespace

ChatWordList::ChatWordList() = default;
ChatWordList::~ChatWordList() = default;

void ChatWordList::screen(size_t index) {
  const ChatExpression& expression = m_expressions[index];
  if (expression.isWord()) {
    if (m_wordScreen == kNoScreen) {
      m_wordScreen = m_screens.size();
      m_screens.push_back(std::make_unique<ChatWordScreen>());
    }
    static_cast<ChatWordScreen&>(*m_screens[m_wordScreen]).add(index, expression.words());
    for (const std::string& word : expression.words()) m_wordsHoldLineEnds = m_wordsHoldLineEnds || holdsLineEnd(word);
    m_screenOf.push_back(m_wordScreen);
    return;
  }
  const bool open = ChatExpressionScreen::isOpen(expression.nonEmptySyntax());
  const bool masksMakeNoMatch = expression.masksMakeNoMatch();
  size_t& current = m_filling[open][masksMakeNoMatch];
  if (current == kNoScreen || static_cast<const ChatExpressionScreen&>(*m_screens[current]).full()) {
    current = m_screens.size();
    m_screens.push_back(std::make_unique<ChatExpressionScreen>(open, masksMakeNoMatch));
  }
  static_cast<ChatExpressionScreen&>(*m_screens[current])
      .add(index, expression.nonEmptySyntax(), expression.nonEmptyInstructions());
  m_screenOf.push_back(current);
}

void ChatWordList::add(ChatExpression expression) {
  m_expressions.push_back(std::move(expression));
  const ChatExpression& added = m_expressions.back();
  if (!added.isWord() && added.nonEmptySyntax().empty()) {
    m_screenOf.push_back(kNoScreen);
    return;
  }
  screen(m_expressions.size() - 1);
}

ChatWordList::MatcherDemand ChatWordList::matcherDemand() const {
  MatcherDemand demand;
  for (size_t s = 0; s < m_screens.size(); ++s) {
    if (s == m_wordScreen) continue;
    demand.least += static_cast<const ChatExpressionScreen&>(*m_screens[s]).leastMemory();
    ++demand.screens;
  }
  for (const ChatExpression& expression : m_expressions) {
    if (expression.alternationMemory() == 0) continue;
    demand.least += expression.alternationMemory() + static_cast<int64_t>(ChatPartStarts::kLeastStateMemory);
    ++demand.splitLines;
  }
  return demand;
}

int64_t ChatWordList::shareMatcherMemory(int64_t more) {
  int64_t given = 0;
  for (size_t s = 0; s < m_screens.size(); ++s) {
    if (s == m_wordScreen) continue;
    auto& screen = static_cast<ChatExpressionScreen&>(*m_screens[s]);
    screen.setMemory(screen.leastMemory() + more);
    given += screen.leastMemory() + more;
  }
  for (const ChatExpression& expression : m_expressions) given += expression.alternationMemory();
  return given;
}

ChatExpression::Answer ChatWordList::findAnyIn(const std::string& text, ChatMatcherCache& matchers) const {
  for (const auto& screen : m_screens) {
    bool any = false;
    if (screen->run(text, nullptr, &any)) {
      if (any) return ChatExpression::Answer::kMatch;
      continue;
    }
    for (size_t index : screen->members()) {
      if (m_expressions[index].findIn(text, matchers) == ChatExpression::Answer::kMatch) {
        return ChatExpression::Answer::kMatch;
      }
    }
  }
  for (size_t index = 0; index < m_expressions.size(); ++index) {
    if (m_screenOf[index] != kNoScreen) continue;
    const ChatExpression::Answer answer = m_expressions[index].findIn(text, matchers);
    if (answer != ChatExpression::Answer::kNoMatch) return answer;
  }
  return ChatExpression::Answer::kNoMatch;
}

// A screen's answers hold until the text changes. Those of a screen whose
// expressions masks cannot make match hold longer: such an expression that
// did not match an earlier text does not match it with more masks of words
// or of expressions (none across lines) since, so the screen runs on the
// text as last written, the words' masks still waiting, and again only
// after a change across lines; what it found is then looked for again in
// the text with every mask made, by the expression's own search.
bool ChatWordList::maskIn(std::string& text, ChatMatcherCache& matchers) const {
  ChatMaskedText masking(text);
  // The change count (plus one) each screen last ran at, and what it found.
  std::vector<uint64_t> ranAt(m_screens.size(), 0);
  std::vector<char> hits(m_expressions.size(), 1);
  std::vector<ChatExpression::Span> spans;
  for (size_t index = 0; index < m_expressions.size(); ++index) {
    const size_t screenIndex = m_screenOf[index];
    if (screenIndex != kNoScreen && screenIndex == m_wordScreen) {
      masking.maskWords(index, static_cast<const ChatWordScreen&>(*m_screens[m_wordScreen]));
      continue;
    }
    if (screenIndex != kNoScreen) {
      const auto& screen = static_cast<const ChatExpressionScreen&>(*m_screens[screenIndex]);
      const bool lasting = screen.masksMakeNoMatch() && !m_wordsHoldLineEnds;
      const std::string& seen = lasting ? masking.written() : masking.current();
      const uint64_t stamp = 1 + (lasting ? masking.changesAcrossLines() : masking.changes());
      if (ranAt[screenIndex] != stamp) {
        if (!screen.run(seen, &hits, nullptr)) {
          for (size_t member : screen.members()) hits[member] = 1;
        }
        ranAt[screenIndex] = stamp;
      }
      if (!hits[index]) continue;
    }
    const ChatExpression::Answer answer = m_expressions[index].matchesIn(masking.current(), spans, matchers);
    if (answer == ChatExpression::Answer::kUndecided) return false;
    if (answer == ChatExpression::Answer::kMatch) masking.mask(spans);
  }
  masking.finish();
  return true;
}

}  // namespace gx
