#include "engine/platform/ChatScreens.h"

#include <algorithm>

#include "engine/platform/CCCommon.h"

namespace gx {

bool ChatExpressionScreen::isOpen(const std::string& linearSyntax) {
  bool inClass = false;
  for (size_t i = 0; i < linearSyntax.size(); ++i) {
    const char c = linearSyntax[i];
    if (c == '\\') {
      ++i;  // an escaped character is no syntax
    } else if (inClass) {
      inClass = c != ']';
    } else if (c == '[') {
      inClass = true;
      if (i + 1 < linearSyntax.size() && linearSyntax[i + 1] == '^') ++i;
      if (i + 1 < linearSyntax.size() && linearSyntax[i + 1] == ']') ++i;  // "]" first is a member
    } else if (c == '*' || c == '+') {
      return true;
    } else if (c == '{') {
      const size_t close = linearSyntax.find('}', i);
      if (close != std::string::npos && linearSyntax[close - 1] == ',') return true;
    }
  }
  return false;
}

void ChatExpressionScreen::add(size_t index, const std::string& linearSyntax, int instructions) {
  m_members.push_back(index);
  m_syntaxes.push_back(linearSyntax);
  m_instructions += instructions;
  m_set.reset();
}

void ChatExpressionScreen::setMemory(int64_t bytes) {
  m_memory = bytes;
  m_set.reset();
}

bool ChatExpressionScreen::compiled() const {
  if (m_set != nullptr) return m_setCompiled;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(m_memory);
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

bool ChatExpressionScreen::run(const std::string& text, std::vector<char>* hits, bool* anyHit) const {
  if (!compiled()) return false;
  RE2::Set::ErrorInfo error{RE2::Set::kNoError};
  std::vector<int> found;
  const bool any = m_set->Match(text, hits != nullptr ? &found : nullptr, &error);
  if (!any && error.kind != RE2::Set::kNoError) return false;
  if (anyHit != nullptr) *anyHit = any;
  if (hits != nullptr) {
    for (size_t index : m_members) (*hits)[index] = 0;
    for (int member : found) (*hits)[m_members[static_cast<size_t>(member)]] = 1;
  }
  return true;
}

void ChatWordScreen::add(size_t index, const std::vector<std::string>& words) {
  m_members.push_back(index);
  for (size_t i = 0; i < words.size(); ++i) {
    m_words.push_back(words[i]);
    m_owners.push_back({index, i});
  }
  m_byWord.clear();
}

void ChatWordScreen::index() const {
  if (!m_byWord.empty()) return;
  m_lengths.clear();
  for (size_t i = 0; i < m_words.size(); ++i) {
    m_byWord[m_words[i]].push_back(m_owners[i]);
    m_lengths.push_back(m_words[i].size());
  }
  std::sort(m_lengths.begin(), m_lengths.end());
  m_lengths.erase(std::unique(m_lengths.begin(), m_lengths.end()), m_lengths.end());
}

std::vector<ChatWordScreen::Occurrence> ChatWordScreen::occurrences(const std::string& text) const {
  index();
  std::vector<Occurrence> found;
  const std::string_view whole(text);
  for (size_t at = 0; at < whole.size(); ++at) {
    if ((static_cast<unsigned char>(whole[at]) & 0xC0) == 0x80) continue;
    for (size_t length : m_lengths) {
      if (length > whole.size() - at) break;
      const auto word = m_byWord.find(whole.substr(at, length));
      if (word == m_byWord.end()) continue;
      for (const Owner& owner : word->second) found.push_back({owner.member, owner.alternative, at, at + length});
    }
  }
  std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
    if (a.member != b.member) return a.member < b.member;
    return a.begin != b.begin ? a.begin < b.begin : a.alternative < b.alternative;
  });
  return found;
}

bool ChatWordScreen::run(const std::string& text, std::vector<char>* hits, bool* anyHit) const {
  index();
  if (hits != nullptr) {
    for (size_t index : m_members) (*hits)[index] = 0;
  }
  bool any = false;
  const std::string_view whole(text);
  // A word is whole UTF-8, so it can only be found where a character
  // starts: continuation bytes are skipped.
  for (size_t at = 0; at < whole.size(); ++at) {
    if ((static_cast<unsigned char>(whole[at]) & 0xC0) == 0x80) continue;
    for (size_t length : m_lengths) {
      if (length > whole.size() - at) break;
      const auto found = m_byWord.find(whole.substr(at, length));
      if (found == m_byWord.end()) continue;
      any = true;
      if (hits == nullptr) {
        *anyHit = true;
        return true;
      }
      for (const Owner& owner : found->second) (*hits)[owner.member] = 1;
    }
  }
  if (anyHit != nullptr) *anyHit = any;
  return true;
}

}  // namespace gx
