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

/// The CJK character `n` places after U+4E00, as UTF-8.
inline std::string hanCharacter(unsigned n) {
  const unsigned c = 0x4E00 + n;
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

}  // namespace gx::test
