/*
 * Tells which expressions of a word list match a chat text by trying many of them in one pass. One
 * screen compiles its expressions into a single RE2 set. The other looks up pieces of the text in
 * a hash map of plain words. Both gather members through add, which only drops the prepared
 * lookup, and the next pass builds it again. A pass writes its answers at the members' list
 * indexes, so several screens can fill one hits vector.
 */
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
      // `{2,}` has a comma right before its brace and is unbounded; `{2,5}` and `{3}` are bounded,
      // so the scan goes on.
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
  // A failed set is kept too, so it is neither compiled nor logged again until add or setMemory
  // drops it.
  if (m_set != nullptr) return m_setCompiled;
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(m_memory);
  m_set = std::make_unique<RE2::Set>(options, RE2::UNANCHORED);
  m_setCompiled = true;
  // RE2 numbers the expressions in the order they are added, so a number it reports is also a
  // position in m_members.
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
  // Match also answers false when it fails, and only the error kind tells that from no match. The
  // caller's outputs are then left untouched.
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
  // The map's keys view strings in m_words, which push_back may move, so the map must not be used
  // after a word is added.
  m_byWord.clear();
}

void ChatWordScreen::index() const {
  if (!m_byWord.empty()) return;
  m_lengths.clear();
  m_firstBytes.assign(256, false);
  m_firstPairs.assign(65536, false);
  for (size_t i = 0; i < m_words.size(); ++i) {
    const std::string& word = m_words[i];
    m_byWord[word].push_back(m_owners[i]);
    m_lengths.push_back(word.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.data());
    if (word.empty()) continue;
    m_firstBytes[bytes[0]] = true;
    // The pair is a 16-bit number, first byte high: "ab" is 0x61 and 0x62, so entry 0x6162.
    if (word.size() > 1) m_firstPairs[bytes[0] << 8 | bytes[1]] = true;
  }
  // Ascending order lets eachWord stop at the first length that no longer fits.
  std::sort(m_lengths.begin(), m_lengths.end());
  m_lengths.erase(std::unique(m_lengths.begin(), m_lengths.end()), m_lengths.end());
}

// A word is whole UTF-8, so it can only be found where a character
// starts (continuation bytes never start one), and only where its first
// two bytes stand.
template <typename Visit>
void ChatWordScreen::eachWord(std::string_view text, Visit visit) const {
  index();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size(); ++at) {
    if (!m_firstBytes[bytes[at]]) continue;
    // The text's last byte has no pair, so only one-byte words can be found there.
    const bool pair = at + 1 < text.size() && m_firstPairs[bytes[at] << 8 | bytes[at + 1]];
    for (size_t length : m_lengths) {
      if (length > text.size() - at) break;
      if (length > 1 && !pair) break;
      const auto word = m_byWord.find(text.substr(at, length));
      if (word != m_byWord.end() && !visit(word->second, at, length)) return;
    }
  }
}

std::vector<ChatWordScreen::Occurrence> ChatWordScreen::occurrences(const std::string& text) const {
  std::vector<Occurrence> found;
  eachWord(text, [&found](const std::vector<Owner>& owners, size_t at, size_t length) {
    for (const Owner& owner : owners) found.push_back({owner.member, owner.alternative, at, at + length});
    return true;
  });
  // The walk goes by place then length, so the order by member has to be made here.
  std::sort(found.begin(), found.end(), [](const Occurrence& a, const Occurrence& b) {
    if (a.member != b.member) return a.member < b.member;
    return a.begin != b.begin ? a.begin < b.begin : a.alternative < b.alternative;
  });
  return found;
}

bool ChatWordScreen::run(const std::string& text, std::vector<char>* hits, bool* anyHit) const {
  if (hits != nullptr) {
    for (size_t index : m_members) (*hits)[index] = 0;
  }
  bool any = false;
  eachWord(text, [&any, hits](const std::vector<Owner>& owners, size_t, size_t) {
    any = true;
    // Without hits one word settles the answer, and false ends the whole walk.
    if (hits == nullptr) return false;
    for (const Owner& owner : owners) (*hits)[owner.member] = 1;
    return true;
  });
  if (anyHit != nullptr) *anyHit = any;
  return true;
}

}  // namespace gx
