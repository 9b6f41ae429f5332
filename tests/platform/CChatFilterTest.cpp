#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CChatFilter.h"
#include "support/TemporaryFolder.h"

namespace gx {
namespace {

using WordLists = std::map<std::string, std::string>;

// A filter loaded from word lists written into a fresh resource folder;
// lists not given are absent.
class ChatFilterTest : public ::testing::Test {
 protected:
  ~ChatFilterTest() override { CCFileUtils::purgeSharedFileUtils(); }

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

  test::TemporaryFolder m_folder;
  std::string m_log;
};

struct FilterCase {
  const char* what;
  WordLists lists;
  const char* text;
  const char* expected;
};

TEST_F(ChatFilterTest, FiltersByTable) {
  const FilterCase cases[] = {
      {"a replace match becomes one asterisk each", {{"replace_re.txt", "abc\n"}}, "xabcyabc", "x*y*"},
      {"a forbid match empties the message", {{"forbid_re.txt", "bad\n"}}, "so bad here", ""},
      {"a forbidden message is not masked first",
       {{"ban_re.txt", "foo\n"}, {"replace_re.txt", "foo\n"}}, "foo bar", ""},
      {"each forbid list counts",
       {{"low_lv_re.txt", "lvword\n"}, {"miles_re.txt", "mword\n"}}, "a mword", ""},
      {"replace expressions apply in file order to the result of the earlier ones",
       {{"replace_re.txt", "abc\nx\\*\n"}}, "xabc", "*"},
      {"CRLF lines are trimmed", {{"replace_re.txt", "abc\r\ndef\r\n"}}, "abc def", "* *"},
      {"spaces around a pattern are trimmed", {{"replace_re.txt", "  abc  \n"}}, "abc abc", "* *"},
      {"a two-character word counts", {{"replace_re.txt", "傻瓜\n"}}, "你是傻瓜吗", "你是*吗"},
      {"a one-character word counts", {{"forbid_re.txt", "滚"}}, "你滚", ""},
      {"a short word without final line feed counts", {{"replace_re.txt", "ab"}}, "cab", "c*"},
      {"a line of spaces is no pattern", {{"forbid_re.txt", "       \n\r\n\nbad\n"}}, "good text", "good text"},
      {"an empty message meets only patterns that match nothing", {{"forbid_re.txt", "bad\n"}}, "", ""},
      {"a pattern for the empty text forbids the empty message", {{"forbid_re.txt", "^$\n"}}, "", ""},
      {"no word lists let everything through", {}, "anything", "anything"},
      {"invalid UTF-8 in the message reads as a replacement character", {{"replace_re.txt", "\\x{FFFD}\n"}},
       "a\xff" "b", "a*b"},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load(c.lists)->filter(c.text), c.expected);
  }
}

TEST_F(ChatFilterTest, SkipsEmptyLinesAndKeepsEveryOtherPattern) {
  auto filter = load({{"forbid_re.txt", "a\n\n      \n\r\nbb\r\nccc"}, {"replace_re.txt", "   \nd\n"}});
  EXPECT_EQ(filter->forbidCount(), 3u);
  EXPECT_EQ(filter->replaceCount(), 1u);
}

TEST_F(ChatFilterTest, BadPatternIsLoggedAndTheOthersStayInForce) {
  auto filter = load({{"replace_re.txt", "abc\n([a-z\ndef\n"}});
  EXPECT_NE(m_log.find("GX: re error:([a-z (replace_re.txt"), std::string::npos) << m_log;
  EXPECT_EQ(filter->replaceCount(), 2u);
  EXPECT_EQ(filter->filter("abc ([a-z def"), "* ([a-z *");
}

TEST_F(ChatFilterTest, InvalidUtf8FileIsLoggedAndAddsNothing) {
  auto filter = load({{"forbid_re.txt", "bad\n\xc3\x28oops\nworse\n"}, {"ban_re.txt", "ban\n"}});
  EXPECT_NE(m_log.find("GX: chat filter: forbid_re.txt is not UTF-8 text (byte 4)"), std::string::npos) << m_log;
  EXPECT_EQ(filter->forbidCount(), 1u);
  EXPECT_EQ(filter->filter("bad and worse"), "bad and worse");
  EXPECT_EQ(filter->filter("ban"), "");
}

TEST_F(ChatFilterTest, MissingWordListIsLogged) {
  load({{"forbid_re.txt", "bad\n"}});
  EXPECT_NE(m_log.find("GX: chat filter: cannot read replace_re.txt"), std::string::npos) << m_log;
}

TEST_F(ChatFilterTest, RunawayPatternGivesUpAndCountsAsNoMatch) {
  auto filter = load({{"forbid_re.txt", "(a+)+b\n"}, {"replace_re.txt", "(x+)+[^xc]\nc\n"}});
  const std::string text = std::string(40, 'a') + std::string(40, 'x') + "c";
  testing::internal::CaptureStdout();
  const std::string filtered = filter->filter(text);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(filtered, std::string(40, 'a') + std::string(40, 'x') + "*");
  EXPECT_NE(log.find("GX: chat filter: expression (a+)+b gave up (U_REGEX_TIME_OUT)"), std::string::npos) << log;
  EXPECT_NE(log.find("GX: chat filter: expression (x+)+[^xc] gave up (U_REGEX_TIME_OUT)"), std::string::npos) << log;
}

}  // namespace
}  // namespace gx
