#include "engine/platform/ChatWordList.h"

#include <re2/re2.h>
#include <re2/set.h>

#include "engine/platform/CCCommon.h"

namespace gx {

// One pass of the linear-time matcher over a text for up to
// kExpressionsPerScreen expressions, telling which of them match. Its set is
// compiled at the first pass after a change.
class ChatWordList::Screen {
 public:
  enum class Result { kDone, kFailed };

  bool full() const { return m_members.size() >= kExpressionsPerScreen; }

  void add(size_t index, const std::string& linearSyntax) {
    m_members.push_back(index);
    m_syntaxes.push_back(linearSyntax);
    m_set.reset();
  }

  const std::vector<size_t>& members() const { return m_members; }

  // Sets hits[index] for every member: whether it matches in `text`; with
  // no `hits`, stops at the first match and answers whether there is one
  // in `anyHit`. kFailed when the pass could not be made (out of the
  // matcher's memory): the members must then be asked one by one.
  Result run(const std::string& text, std::vector<char>* hits, bool* anyHit) const {
    if (!compiled()) return Result::kFailed;
    RE2::Set::ErrorInfo error{RE2::Set::kNoError};
    std::vector<int> found;
    const bool any = m_set->Match(text, hits != nullptr ? &found : nullptr, &error);
    if (!any && error.kind != RE2::Set::kNoError) return Result::kFailed;
    if (anyHit != nullptr) *anyHit = any;
    if (hits != nullptr) {
      for (size_t index : m_members) (*hits)[index] = 0;
      for (int member : found) (*hits)[m_members[static_cast<size_t>(member)]] = 1;
    }
    return Result::kDone;
  }

 private:
  bool compiled() const {
    if (m_set != nullptr) return m_setCompiled;
    RE2::Options options;
    options.set_log_errors(false);
    options.set_never_capture(true);
    m_set = std::make_unique<RE2::Set>(options, RE2::UNANCHORED);
    m_setCompiled = true;
    for (const std::string& syntax : m_syntaxes) m_setCompiled = m_setCompiled && m_set->Add(syntax, nullptr) >= 0;
    m_setCompiled = m_setCompiled && m_set->Compile();
    if (!m_setCompiled) {
      CCLog("chat filter: %zu expressions (the first %s) are too large to screen together; each is tried alone",
            m_syntaxes.size(), m_syntaxes.front().c_str());
    }
    return m_setCompiled;
  }

  std::vector<size_t> m_members;
  std::vector<std::string> m_syntaxes;
  mutable std::unique_ptr<RE2::Set> m_set;
  mutable bool m_setCompiled = false;
};

ChatWordList::ChatWordList() = default;
ChatWordList::~ChatWordList() = default;

void ChatWordList::screen(size_t index) {
  if (m_screens.empty() || m_screens.back()->full()) m_screens.push_back(std::make_unique<Screen>());
  m_screens.back()->add(index, m_expressions[index].linearSyntax());
}

void ChatWordList::add(ChatExpression expression) {
  m_expressions.push_back(std::move(expression));
  const size_t index = m_expressions.size() - 1;
  if (m_expressions.back().linearSyntax().empty()) {
    m_screenOf.push_back(kByIcu);
    return;
  }
  screen(index);
  m_screenOf.push_back(m_screens.size() - 1);
}

ChatExpression::Answer ChatWordList::findAnyIn(const std::string& text) const {
  for (const auto& screen : m_screens) {
    bool any = false;
    if (screen->run(text, nullptr, &any) == Screen::Result::kDone) {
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
        if (m_screens[screenIndex]->run(text, &hits, nullptr) == Screen::Result::kFailed) {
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
