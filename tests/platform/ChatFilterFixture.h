#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CChatFilter.h"
#include "support/TemporaryFolder.h"

namespace gx::test {

using WordLists = std::map<std::string, std::string>;

/// A filter loaded from word lists written into a fresh resource folder
/// (a list written by an earlier load of the same test stays); what
/// loading logged is kept in m_log.
class ChatFilterFixture : public ::testing::Test {
 protected:
  ~ChatFilterFixture() override { CCFileUtils::purgeSharedFileUtils(); }

  std::unique_ptr<CChatFilter> load(const WordLists& lists) {
    for (const auto& [name, text] : lists) m_folder.write(name, text);
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setPopupNotify(false);
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_folder.path() + "/"});
    testing::internal::CaptureStdout();
    auto filter = std::make_unique<CChatFilter>();
    m_log = testing::internal::GetCapturedStdout();
    return filter;
  }

  TemporaryFolder m_folder;
  std::string m_log;
};

/// A word list's text: each expression on a line of its own.
inline std::string joined(const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& line : list) text += line + "\n";
  return text;
}

/// The characters of UTF-8 `text`.
inline size_t charactersOf(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

/// "spam" and fifteen words no chat holds.
inline std::vector<std::string> spamAndUnseen() {
  std::vector<std::string> words = {"spam"};
  for (int i = 1; i < 16; ++i) words.push_back("w" + std::to_string(10 + i) + "q");
  return words;
}

/// The CJK character `n` places after U+4E00, as UTF-8.
inline std::string hanCharacter(unsigned n) {
  const unsigned c = 0x4E00 + n;
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

/// Words as one alternation; `whole`: the last one's last character written
/// as a class, which leaves one plain word fewer, so sixteen words are
/// matched as one expression.
inline std::string sixteenWords(const std::vector<std::string>& words, bool whole) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (whole && i + 1 == words.size()) {
      size_t last = word.size() - 1;
      while ((static_cast<unsigned char>(word[last]) & 0xC0) == 0x80) --last;
      word = word.substr(0, last) + "[" + word.substr(last) + "]";
    }
    out += (i == 0 ? "" : "|") + word;
  }
  return out;
}

}  // namespace gx::test
