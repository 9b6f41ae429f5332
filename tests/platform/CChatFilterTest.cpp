#include <gtest/gtest.h>
#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"
#include "ChatIcuReference.h"
#include "engine/platform/CChatFilter.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatScreens.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::joined;
using test::WordLists;

class ChatFilterTest : public test::ChatFilterFixture {};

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
      {"a pattern of the empty text alone forbids nothing", {{"forbid_re.txt", "^$\n"}}, "text", "text"},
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

std::string repeated(const std::string& piece, size_t bytes) {
  std::string out;
  while (out.size() < bytes) out += piece;
  return out;
}

// A forbid list as large games have: 3,000 words of two to four CJK
// characters, all from the first 6,000 characters of the block, and spaced
// forms of words, whose ".*" ICU backtracks through.
std::string largeForbidList() {
  std::string list;
  unsigned next = 0;
  for (int word = 0; word < 3000; ++word) {
    for (int i = 0; i < 2 + word % 3; ++i) list += hanCharacter(next++ * 7919 % 6000);
    list += '\n';
  }
  return list + "s.*e.*c.*r.*e.*t\n" + hanCharacter(7000) + ".*" + hanCharacter(7001) + ".*" + hanCharacter(7002) + "\n";
}

TEST_F(ChatFilterTest, LongMessagesAreDecidedAsShortOnes) {
  auto filter = load({{"forbid_re.txt", largeForbidList()}});
  ASSERT_EQ(filter->forbidCount(), 3002u);
  // Chat as players write it: characters the words are not made of, with
  // Latin words that hold every letter of "secret" but "t".
  const std::string chat = repeated(hanCharacter(6001) + hanCharacter(6002) + " see nice code, ok? " +
                                        hanCharacter(6003) + "lol ",
                                    2048);
  const std::string padding = repeated("ecre ", 2000);
  const std::string longest = repeated(hanCharacter(6004) + "ces ", 10240 * 3);
  const std::string listed = hanCharacter(0) + hanCharacter(7919 % 6000);  // the list's first word
  struct Case {
    const char* what;
    std::string text;
    bool passes;
  } cases[] = {
      {"a short message with the spaced word", "my secret", false},
      {"the spaced word and 600 bytes", "secret" + padding.substr(0, 600), false},
      {"the spaced word inside 2 KB", "my secret " + padding.substr(0, 2000), false},
      {"a listed word and 12 KB", listed + " " + padding + padding.substr(0, 2288), false},
      {"a spaced word and 12 KB",
       hanCharacter(7000) + " " + hanCharacter(7001) + " " + hanCharacter(7002) + " " +
           repeated(hanCharacter(7000) + " " + hanCharacter(7001) + " ", 12 * 1024),
       false},
      {"a listed word at the end of the longest message", longest + listed, false},
      {"an ordinary 2 KB message", chat, true},
      {"an ordinary message of the longest length", longest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStdout();
    const std::string filtered = filter->filter(c.text);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(filtered, c.passes ? c.text : std::string());
    EXPECT_EQ(log, "");
  }
}

// Expressions are screened in groups; what one masks is what the ones
// after it, in this group or a later one, ICU's or not, see.
TEST_F(ChatFilterTest, ManyReplaceExpressionsApplyInFileOrderAcrossTheirGroups) {
  std::string replace = "abc\n";
  for (int i = 0; i < 600; ++i) replace += "w" + std::to_string(i) + "z\n";
  replace += "x\\*y\n";            // sees the mask of "abc"
  replace += "(?i)Q\\*\n";         // ICU's, sees the mask above
  replace += "\\*\\*\n";         // sees the ICU mask
  auto filter = load({{"forbid_re.txt", "w599z\n"}, {"replace_re.txt", replace}});
  EXPECT_EQ(filter->replaceCount(), 604u);
  EXPECT_EQ(filter->filter("w5z q xabcy w599"), "* q * w599");
  EXPECT_EQ(filter->filter("w5z qxabcy"), "* *");
  EXPECT_EQ(filter->filter("qxabcyQxabcy"), "*");
  EXPECT_EQ(filter->filter("a w599z b"), "");
}

// Look-ahead is ICU's alone, so these expressions are matched by ICU and
// run out of time on a long run of the repeated letter.
TEST_F(ChatFilterTest, AMessageAnExpressionCannotDecideIsBlockedAndTheExpressionLoggedOnce) {
  const std::string runaway = std::string(40, 'a') + std::string(40, 'x') + "c";
  struct Case {
    const char* what;
    WordLists lists;
    const char* logged;
  } cases[] = {
      {"a forbid expression", {{"forbid_re.txt", "(a+)+b(?!z)\n"}, {"replace_re.txt", ""}},
       "GX: chat filter: expression (a+)+b(?!z) gave up (U_REGEX_TIME_OUT)"},
      {"a forbid expression that can match the empty text",
       {{"forbid_re.txt", "(?:(a+)+b(?!z))?\n"}, {"replace_re.txt", ""}},
       "GX: chat filter: expression (?:(a+)+b(?!z))? gave up (U_REGEX_TIME_OUT)"},
      {"a replace expression", {{"forbid_re.txt", ""}, {"replace_re.txt", "(x+)+[^xc](?!z)\nc\n"}},
       "GX: chat filter: expression (x+)+[^xc](?!z) gave up (U_REGEX_TIME_OUT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto filter = load(c.lists);
    for (int time = 0; time < 2; ++time) {
      testing::internal::CaptureStdout();
      EXPECT_EQ(filter->filter(runaway), "");
      const std::string log = testing::internal::GetCapturedStdout();
      EXPECT_EQ(log.find(c.logged) != std::string::npos, time == 0) << log;
      EXPECT_EQ(filter->filter("plain words"), "plain words");
    }
  }
}

// An expression of more than a log line (16 KB) is shown by its start, cut
// between characters: the line stays UTF-8 and says that it gave up.
TEST_F(ChatFilterTest, TheGaveUpLineOfAnExpressionOverALogLineIsWholeUtf8) {
  std::string expression = "(x+)+[^xc](?!z)";
  for (unsigned i = 0; i < 6000; ++i) expression += "|" + hanCharacter(i);
  ASSERT_GT(expression.size(), 16u * 1024);
  auto filter = load({{"replace_re.txt", expression + "\n"}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(filter->filter(std::string(40, 'x') + "c"), "");
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log.substr(0, 200);
  const std::string end = "(" + std::to_string(expression.size()) +
                          " bytes) gave up (U_REGEX_TIME_OUT); every message it cannot decide is blocked\n";
  ASSERT_GE(log.size(), end.size());
  EXPECT_EQ(log.substr(log.size() - end.size()), end);
  const auto* bytes = reinterpret_cast<const unsigned char*>(log.data());
  int32_t at = 0;
  const int32_t length = static_cast<int32_t>(log.size());
  while (at < length) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    ASSERT_GE(c, 0) << "broken UTF-8 before byte " << at;
  }
}

TEST_F(ChatFilterTest, ExpressionsOnlyICUReadsStillFilter) {
  auto filter = load({{"forbid_re.txt", "\\bbad\\b\n"}, {"replace_re.txt", "(?i)ugly\nfoo(?=bar)\n"}});
  EXPECT_EQ(filter->filter("not bad"), "");
  EXPECT_EQ(filter->filter("badge"), "badge");
  EXPECT_EQ(filter->filter("UGLY foobar foo"), "* *bar foo");
}

// What the replace list makes of a text by definition: each expression's
// own mask (which the expression tests hold to ICU's), one after the other
// in file order, each on what the ones before it left.
std::string maskedInTurn(const std::vector<std::string>& list, std::string text) {
  ChatMatcherCache matchers(1 << 20);
  for (const std::string& source : list) {
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, where, status));
    if (U_FAILURE(status)) continue;
    ChatExpression(source, std::move(pattern)).maskIn(text, matchers);
  }
  return text;
}

// Words masked together from one pass must mask as each word in turn does:
// a mask takes away places of later words (overlaps, a word standing twice,
// a word inside another), a word's own matches do not overlap, and the
// other kinds of expressions between words see the words' masks and leave
// theirs to the words after them.
TEST_F(ChatFilterTest, ReplaceListMasksAsEachExpressionInTurn) {
  const struct {
    const char* what;
    std::vector<std::string> list;
    const char* text;
    const char* expected;
  } cases[] = {
      {"a word's matches do not overlap", {"aa"}, "aaaaa", "**a"},
      {"an earlier mask takes a later word's place", {"bc", "abc", "cd"}, "abcd abc cd", "a*d a* *"},
      {"a word inside an earlier one is gone", {"abcd", "bc"}, "abcd bc", "* *"},
      {"a word standing twice masks once", {"ab", "ab"}, "abab", "**"},
      {"adjacent masks stay two", {"ab", "cd"}, "abcd", "**"},
      {"a word across an earlier mask is no word", {"b", "ac"}, "abc", "a*c"},
      {"an expression sees the words' masks", {"ab", "x\\*y", "cd"}, "xaby cd", "* *"},
      {"a word after an expression meets the text it left", {"a.c", "b"}, "abcb ab", "** a*"},
      {"words around an expression ICU alone reads", {"ab", "(?i)X\\*", "cd", "ab"}, "xab cd ab", "* * *"},
      {"an empty match of an expression masks nothing", {"q*", "ab"}, "ab", "*"},
      {"CJK words", {"傻瓜", "瓜子", "你是"}, "你是傻瓜子吗", "**子吗"},
      {"many words, each masked once", {"w1", "w2", "w3", "w10"}, "w10 w1 w2w3", "*0 * **"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(maskedInTurn(c.list, c.text), c.expected);
    EXPECT_EQ(load({{"replace_re.txt", joined(c.list)}})->filter(c.text), c.expected);
  }
}

// Lists of words and expressions drawn at random over a small alphabet, so
// that masks meet, overlap and make new matches.
TEST_F(ChatFilterTest, RandomReplaceListsMaskAsEachExpressionInTurn) {
  const char* const letters[] = {"a", "b", "c", "中", "文"};
  const char* const expressions[] = {"a.b", "b+", "c*", "x\\*", "\\*a", "a|ab", "[ab]c", "\\*\\*", "中.",
                                     "a(?=b)", "(?i)B", "文$", "^a"};
  const char* const pieces[] = {"a", "b", "c", "中", "文", "*", " "};
  std::mt19937 random(88);
  auto pick = [&random](const auto& list) { return std::string(list[random() % (sizeof list / sizeof list[0])]); };
  for (int round = 0; round < 150; ++round) {
    std::vector<std::string> list;
    for (int i = 1 + static_cast<int>(random() % 12); i > 0; --i) {
      if (random() % 4 == 0) {
        list.push_back(pick(expressions));
      } else {
        std::string word;
        for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) word += pick(letters);
        list.push_back(word);
      }
    }
    auto filter = load({{"replace_re.txt", joined(list)}});
    for (int t = 0; t < 12; ++t) {
      std::string text;
      for (int i = static_cast<int>(random() % 16); i > 0; --i) text += pick(pieces);
      ASSERT_EQ(filter->filter(text), maskedInTurn(list, text)) << "list " << joined(list) << "text " << text;
    }
  }
}

// A line of plain words joined by "|" masks as the alternation does: the
// leftmost place, and there the first word that stands at it.
TEST_F(ChatFilterTest, AnAlternationOfWordsMasksAsICU) {
  const struct {
    const char* what;
    std::vector<std::string> list;
    const char* text;
    const char* expected;
  } cases[] = {
      {"a later word that starts earlier wins", {"b|ab"}, "ab", "*"},
      {"the first of words that are prefixes of one another", {"a|ab|abc"}, "abc abcab", "*bc *bc*b"},
      {"the longest first", {"abc|ab|a"}, "abc abcab", "* **"},
      {"overlapping words, leftmost first", {"bc|ab"}, "abc bcab", "*c **"},
      {"a match goes on after its end", {"aa|a"}, "aaaaa", "***"},
      {"a word twice", {"ab|ab|b"}, "abb", "**"},
      {"in a group", {"(b|ab)"}, "ab b", "* *"},
      {"in a group that does not capture", {"(?:ab|b)"}, "abb", "**"},
      {"CJK words", {"瓜子|傻瓜|你是"}, "你是傻瓜子吗", "**子吗"},
      {"no case folding", {"Ab|ab"}, "AB ab Ab aB", "AB * * aB"},
      {"no width folding", {"ab|中"}, "\xef\xbd\x81\xef\xbd\x82 ab 中", "\xef\xbd\x81\xef\xbd\x82 * *"},
      {"an earlier word's mask takes a place", {"bc", "ab|b"}, "abc", "a*"},
      {"an alternation's masks take a later word's place", {"ab|b", "bc"}, "abc bc", "*c *c"},
      {"an expression between sees the masks", {"ab|cd", "\\*x\\*", "x"}, "abxcd x", "* *"},
      {"an empty alternative masks nothing", {"a||b"}, "ab", "**"},
      {"an alternation with syntax is no word list", {"a.|b"}, "acb", "**"},
      {"words around a masked text", {"a|b"}, "*a*b*", "*****"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(test::icuMaskedInTurn(c.list, c.text), c.expected);
    EXPECT_EQ(load({{"replace_re.txt", joined(c.list)}})->filter(c.text), c.expected);
  }
}

// Expressions among the words, as lists grow by appending: every text
// masks as ICU applying each line in turn, whether a line's screen ran
// before the words' masks (a.*b, which masks cannot make match) or after
// them (a.b, \*, [^a], which they can), across lines or not.
TEST_F(ChatFilterTest, ExpressionsAmongTheWordsMaskAsICUInTurn) {
  const struct {
    const char* what;
    std::vector<std::string> list;
    const char* text;
  } cases[] = {
      {"a gap sees the mask of a word between its ends", {"b", "a.*c"}, "abc"},
      {"a word masked after a gap matched", {"a.*c", "b"}, "abc b"},
      {"a bounded gap that a mask makes match", {"bb", "a.c"}, "abbc"},
      {"a mask matched", {"b", "a\\*"}, "ab"},
      {"a class holding the mask", {"b", "a[^x]c"}, "abbc ab c"},
      {"a gap does not cross a line", {"b", "a.*c"}, "a\nbc"},
      {"a word holding a line end", {"b\rb", "a.*c"}, "ab\rbc"},
      {"an empty match among words", {"ab", "q*", "b"}, "abb"},
      {"gaps on both sides of words", {"x", "a.+c", "y", "c.{2,}e", "z"}, "axc yccze"},
      {"an alternation between gaps", {"a.*b", "cd|c", "b.*e"}, "acdb ce"},
      {"a gap's mask takes a word's place", {"a.*c", "bc"}, "abc bc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load({{"replace_re.txt", joined(c.list)}})->filter(c.text), test::icuMaskedInTurn(c.list, c.text));
  }
}

// Lists drawn at random: words and alternations of them with expressions
// among them, of every kind the filter screens apart (gaps that masks
// cannot make match, closed ones they can, ICU's own); texts with line
// ends and masks of their own.
TEST_F(ChatFilterTest, RandomInterleavedListsMaskAsICUInTurn) {
  const char* const letters[] = {"a", "b", "c", "中"};
  const char* const expressions[] = {"a.*b",  "b.*c.*a", "中.+c", "a.{2,}c", "[ab].*c", "a.b",   "\\*b",
                                     "[^c]a", "b.?c",    "a|ab",  "(?i)C.*a", "c$",     "x.*\\*", "^a.*c"};
  const char* const pieces[] = {"a", "b", "c", "中", "*", " ", "\n", "\r"};
  std::mt19937 random(91);
  auto pick = [&random](const auto& list) { return std::string(list[random() % (sizeof list / sizeof list[0])]); };
  for (int round = 0; round < 120; ++round) {
    std::vector<std::string> list;
    for (int i = 2 + static_cast<int>(random() % 14); i > 0; --i) {
      if (random() % 3 == 0) {
        list.push_back(pick(expressions));
        continue;
      }
      std::string line;
      for (int alternative = random() % 3 == 0 ? 2 + static_cast<int>(random() % 2) : 1; alternative > 0;
           --alternative) {
        if (!line.empty()) line += '|';
        for (int k = 1 + static_cast<int>(random() % 2); k > 0; --k) line += pick(letters);
      }
      list.push_back(line);
    }
    auto filter = load({{"replace_re.txt", joined(list)}});
    for (int t = 0; t < 10; ++t) {
      std::string text;
      for (int i = static_cast<int>(random() % 20); i > 0; --i) text += pick(pieces);
      ASSERT_EQ(filter->filter(text), test::icuMaskedInTurn(list, text)) << "list " << joined(list) << "text " << text;
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's count of the bytes its heap has handed out (its
// runtime has it; the compiler's headers do not declare it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the program's heap has handed out and not taken back.
size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// `count` ordinary words of two to four CJK characters drawn from the
// block's first 6,000, and a message of `characters` drawn from the same.
std::vector<std::string> ordinaryWords(std::mt19937& random, int count) {
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string word;
    for (unsigned n = 2 + random() % 3; n > 0; --n) word += hanCharacter(random() % 6000);
    words.push_back(word);
  }
  return words;
}

std::string ordinaryMessage(std::mt19937& random, int characters) {
  std::string text;
  for (int i = 0; i < characters; ++i) text += hanCharacter(random() % 6000);
  return text;
}

// A list of one alternation of thousands of ordinary words masks as ICU
// does and keeps no more memory for the messages after the first.
TEST_F(ChatFilterTest, AnAlternationOfThousandsOfWordsMasksAsICUAndHoldsItsMemory) {
  std::mt19937 random(7);
  const std::vector<std::string> words = ordinaryWords(random, 3000);
  std::string alternation;
  for (const std::string& word : words) alternation += (alternation.empty() ? "" : "|") + word;
  auto filter = load({{"replace_re.txt", alternation + "\n"}});
  // Listed words among the characters, some of them back to back.
  std::string first;
  for (int i = 0; i < 20; ++i) first += ordinaryMessage(random, 100) + words[random() % 3000] + words[random() % 3000];
  const std::string masked = filter->filter(first);
  EXPECT_EQ(masked, test::icuMaskedInTurn({alternation}, first));
  EXPECT_NE(masked, first);
  const size_t afterFirst = heapInUse();
  for (int m = 0; m < 6; ++m) filter->filter(ordinaryMessage(random, 2000));
  // The messages' own strings are gone; what stays is the matchers'.
  EXPECT_LT(heapInUse(), afterFirst + 64 * 1024);
}

// The linear-time matchers share one bound: each has its program and a
// share of the rest for its states, so that together they stay within the
// filter's bound however many they are, as long as their programs leave
// each the least share; what they mask stays that of ICU, their states
// made again as they outgrow the share.
TEST_F(ChatFilterTest, TheMatchersShareOneBound) {
  std::mt19937 random(3);
  std::vector<std::string> list;
  for (int i = 0; i < 3000; ++i) {
    list.push_back(hanCharacter(random() % 100) + ".*" + hanCharacter(random() % 100) + ".*" +
                   hanCharacter(100 + random() % 100));
  }
  auto filter = load({{"forbid_re.txt", "a.*b.*c\n"}, {"replace_re.txt", joined(list)}});
  EXPECT_LE(filter->matcherMemory(), CChatFilter::kMatcherMemory);
  for (int m = 0; m < 20; ++m) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += hanCharacter(random() % (m % 2 ? 100 : 200));
    ASSERT_EQ(filter->filter(text), test::icuMaskedInTurn(list, text)) << text;
    ASSERT_LE(filter->singleMatchers().memory(), filter->singleMatchers().bound());
  }
  EXPECT_GT(filter->singleMatchers().size(), 0u);
  // Words alone need no linear-time matcher.
  EXPECT_EQ(load({{"forbid_re.txt", ""}, {"replace_re.txt", "abc\nde|fg\n"}})->matcherMemory(),
            CChatFilter::kSingleMatcherMemory);
}

// Expressions that stay in progress across a text are screened in small
// groups: what counts as open.
TEST(ChatScreenTest, OpenExpressionsHaveAnUnboundedRepeat) {
  const struct {
    const char* syntax;
    bool open;
  } cases[] = {
      {"abc", false},  {"a.b", false},      {"a?b{2}", false},   {"a{1,3}", false}, {"[*+]", false},
      {"\\*\\+", false}, {"[]*]", false},   {"[^]+]x", false},   {"a.*b", true},    {"a+", true},
      {"(?:a|b)*?", true}, {"a{2,}", true}, {"[a\\]]*", true},   {"\\\\*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.syntax);
    EXPECT_EQ(ChatExpressionScreen::isOpen(c.syntax), c.open);
  }
}

}  // namespace
}  // namespace gx
