#include "engine/platform/ChatIcuSyntax.h"

#include <gtest/gtest.h>

#include <string>

#include "ChatIcuReference.h"
#include "engine/platform/ChatIcuEndCheck.h"

namespace gx {
namespace {

constexpr size_t kNone = std::string::npos;

// Where a set read from its "[" ends, as ICU closes it: the set alone
// compiles, and without its last "]" it does not.
TEST(ChatIcuSyntaxTest, ASetIsReadToTheBracketThatClosesIt) {
  const struct {
    std::string source;
    bool freeSpacing;
    size_t end;  // from the source's start; kNone: it does not close
  } cases[] = {
      {"[ab]c", false, 4},
      {"[]a]]", false, 4},
      {"[^]a]]", false, 5},
      {"[^^]]", false, 4},
      {"[a[b]c]]", false, 7},
      {"[a[]]]]", false, 6},
      {"[[:alpha:]]]", false, 11},
      {"[[:^alpha:]&&[^b]]x", false, 18},
      {"[a-z--[b]]]", false, 10},
      {"[\\p{L}&&[^\\]]]]", false, 14},
      {"[\\p{name=right square bracket}]]", false, 31},
      {"[\\N{LATIN SMALL LETTER A}]]", false, 26},
      {"[\\x{5d}\\x5d\\u005d\\0135]]", false, 23},
      {"[\\]]]", false, 4},
      {"[\\c]a]]", false, 6},
      {"[\\Qa]b\\E]]", false, 9},
      {"[\\Q\\E]]]", false, 7},
      {"[^\\Q\\E]]]", false, 8},
      {"[:alpha:]]", false, 9},
      {"[:]]", false, 3},
      {"[ ]]", true, 4},
      {"[^ ]]]", true, 5},
      {"[#]\n]]]", true, 6},
      {"[a#]\xe2\x80\xa8]]", true, 8},
      {"[\\Q#]\\E]]", true, 8},
      {"[ ]]", false, 3},
      {"[a", false, kNone},
      {"[]", false, kNone},
      {"[a\\]", false, kNone},
      {"[a\\Q]", false, kNone},
      {"[a#]", true, kNone},
      {"[a[b]", false, kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuSetEnd(c.source, 0, c.freeSpacing), c.end);
    const std::string flags = c.freeSpacing ? "(?x)" : "";
    if (c.end == kNone) {
      EXPECT_EQ(test::icuPattern(flags + c.source), nullptr);
      continue;
    }
    EXPECT_NE(test::icuPattern(flags + c.source.substr(0, c.end)), nullptr);
    EXPECT_EQ(test::icuPattern(flags + c.source.substr(0, c.end - 1)), nullptr);
  }
  EXPECT_EQ(icuSetEnd("a|[b]]", 2, false), 5u);
}

// Where an escape of one character or class ends, each form as ICU reads
// it: "{0}" after it takes the escape away whole and leaves what follows.
TEST(ChatIcuSyntaxTest, AnEscapeOfOneCharacterIsReadWhole) {
  const struct {
    std::string source;
    size_t end;
  } cases[] = {
      {"\\x41", 4},        {"\\x412", 4},         {"\\x4g", 3},     {"\\x{41}1", 6},  {"\\u00412", 6},
      {"\\U000000412", 10}, {"\\01", 3},          {"\\0101", 5},    {"\\01012", 5},   {"\\0377", 5},
      {"\\0401", 4},       {"\\0777", 4},         {"\\N{DIGIT ONE}1", 13},            {"\\p{Lu}1", 6},
      {"\\P{L}1", 5},      {"\\cA1", 3},          {"\\c\\1", 3},    {"\\c\xe4\xb8\xad" "1", 5},
      {"\\d1", 2},         {"\\e1", 2},           {"\\\xe4\xb8\xad" "1", 4},          {"\\E1", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuEscapeEnd(c.source, 0), c.end);
    const std::string rest = c.source.substr(c.end);
    EXPECT_TRUE(test::icuFinds("^" + c.source.substr(0, c.end) + "{0}" + rest + "$", rest));
  }
}

// What free spacing makes nothing: white space, and a comment to a line's
// end (a line separator or U+0085 ends one; a paragraph separator does
// not), as ICU reads the same under (?x).
TEST(ChatIcuSyntaxTest, FreeSpacingSkipsSpacesAndCommentsToALinesEnd) {
  const struct {
    std::string source;
    size_t length;
    std::string matched;  // by the source under (?x)
  } cases[] = {
      {" a", 1, "a"},
      {"\ta", 1, "a"},
      {"\xc2\x85" "a", 2, "a"},
      {"\xe2\x80\x8e" "a", 3, "a"},
      {"#c\nd", 2, "d"},
      {"#c\rd", 2, "d"},
      {"#c\xe2\x80\xa8" "d", 2, "d"},
      {"#c\xe2\x80\xa9" "d", 6, ""},
      {"#c", 2, ""},
      {"a", 0, "a"},
      {"\xc2\xa0", 0, "\xc2\xa0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuFreeSpacingLength(c.source, 0), c.length);
    EXPECT_TRUE(test::icuFinds("(?x)^" + c.source + "\n$", c.matched));
  }
}

// Which lines may have a word boundary at the text's end judged from a
// place read before when ICU reads the text in chunks: a check that does
// not follow a reading up to it, where nothing after it must take a
// character. A check after a jump, a look-around or a grapheme that a
// word follows answers nothing at the end either way.
TEST(ChatIcuSyntaxTest, LinesThatMayJudgeTheEndAside) {
  const struct {
    std::string source;
    bool aside;
  } cases[] = {
      {"\\bhi\\b", false},
      {"\\byou\\b.*\\bidiot\\b", false},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)\\b", false},
      {"\\X+", false},
      {"(?<=a)b", false},
      {"a\\\\b\\X", false},
      {"(?i)(?<![a-z])i(?=.*\\bhate\\b)", false},
      {"(?is)\\bthe\\b.*\\bidiot\\b", false},
      {"(?s)\\byou\\b.*\\bidiot\\b", false},
      {"(?<!\\w)you\\b.*\\bidiot\\b", false},
      {"(?i)(?<![a-z])(?:you|u)\\b.*\\b(?:idiot|noob)\\b", false},
      {"(?<=^|\\s)ass|\\byou\\b.*\\bidiot\\b", false},
      {"\\bbuy(?=[^!]*!)", false},
      {"[a-z]+\\b", false},
      {"x(?i)\\b", false},
      {"(?x) a \\b # \\b?", false},
      {"\\bfuck\\X?\\b", true},
      {"b\\X\\B", true},
      {"(?s:.*)\\b", true},
      {"a\\b\\B", true},
      {"\\w(?=\\b)\\b", true},
      {"(?i)\\bb\\b\\w?\\b", true},
      {"(?i)\\bu(?!b)\\b(?!\\w)\\b", true},
      {"\\bfuck.?$?\\b", true},
      {"(?i)\\bass\\S*\\B(?!b)\\b", true},
      {"(?:\\b|x)(?!b)\\B", true},
      {"(?:ab)+\\b", true},
      {"(?s)a.+\\b", true},
      {"a\\Qbc\\E?\\b", true},
      {"(a)\\1\\b", true},
      {"a\\b{2}x", true},
      {"(?w)a\\bx", true},
      {"a (?x) \\b? ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuMayJudgeTheEndAside(c.source), c.aside);
  }
}

}  // namespace
}  // namespace gx
