#include "engine/platform/ChatIcuSyntax.h"

#include <gtest/gtest.h>

#include <optional>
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
    EXPECT_EQ(icuEscapeEnd(c.source, 0, false), c.end);
    const std::string rest = c.source.substr(c.end);
    EXPECT_TRUE(test::icuFinds("^" + c.source.substr(0, c.end) + "{0}" + rest + "$", rest));
  }
}

// ICU joins an escape of a lead surrogate and an escape of a trail
// surrogate that follows it into one character, in every hexadecimal form
// and past what it reads as nothing, so a repeat after them repeats both:
// "{0}" after the pair takes the whole emoji away. An escape of anything
// else, a flag group or a group between, leaves the first escape alone.
TEST(ChatIcuSyntaxTest, AnEscapedSurrogatePairIsOneCharacter) {
  const std::string emoji = "\xf0\x9f\x98\x80";
  const struct {
    std::string source;
    bool freeSpacing;
    size_t end;
    std::string matched;  // by the source, "{0}" put at `end`
  } cases[] = {
      {"\\uD83D\\uDE001", false, 12, "1"},
      {"\\ud83d\\ude02", false, 12, ""},
      {"\\x{D83D}\\x{DE00}", false, 16, ""},
      {"\\x{d83d}\\uDE00", false, 14, ""},
      {"\\uD83D\\x{0DE00}", false, 15, ""},
      {"\\U0000D83D\\U0000DE00", false, 20, ""},
      {"\\uD83D\\Q\\E\\uDE00", false, 16, ""},
      {"\\uD83D(?#c)\\uDE00", false, 17, ""},
      {"\\uD83D #c\n \\uDE00", true, 17, ""},
      {"\\uD83D\\uD83D\\uDE00", false, 6, emoji},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuEscapeEnd(c.source, 0, c.freeSpacing), c.end);
    const std::string flags = c.freeSpacing ? "(?x)" : "";
    const std::string withoutPair = c.source.substr(0, c.end) + "{0}" + c.source.substr(c.end);
    EXPECT_TRUE(test::icuFinds(flags + "^" + withoutPair + "$", c.matched));
  }
  // Not joined: the escapes stand for no emoji, and the first is read alone.
  const struct {
    std::string source;
    size_t end;
  } apart[] = {{"\\uD83D(?i)\\uDE00", 6}, {"\\uD83D(?:\\uDE00)", 6}, {"\\uD83D?\\uDE00", 6},
               {"\\uD83D \\uDE00", 6},     {"\\xD8\\uDE00", 4},       {"\\x{1F600}\\uDE00", 9}};
  for (const auto& c : apart) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuEscapeEnd(c.source, 0, false), c.end);
    EXPECT_FALSE(test::icuFinds("^" + c.source + "$", emoji));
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

// A quantifier is read with its counts and its lazy or possessive mark;
// what is no quantifier leaves the place where it was.
TEST(ChatIcuSyntaxTest, AQuantifierIsReadWithItsCountsAndItsMark) {
  const struct {
    std::string source;
    size_t end;  // 0: no quantifier
    int least, most;
    bool lazy, possessive;
  } cases[] = {
      {"*a", 1, 0, -1, false, false},   {"+?a", 2, 1, -1, true, false},  {"?+a", 2, 0, 1, false, true},
      {"{3}a", 3, 3, 3, false, false},  {"{2,}?", 5, 2, -1, true, false}, {"{0,12}+", 7, 0, 12, false, true},
      {"{1,1}", 5, 1, 1, false, false}, {"a*", 0, 0, 0, false, false},    {"{2", 0, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    size_t at = 0;
    const std::optional<IcuQuantifier> quantifier = icuQuantifier(c.source, at);
    EXPECT_EQ(at, c.end);
    ASSERT_EQ(quantifier.has_value(), c.end > 0);
    if (!quantifier) continue;
    EXPECT_EQ(quantifier->least, c.least);
    EXPECT_EQ(quantifier->most, c.most);
    EXPECT_EQ(quantifier->lazy, c.lazy);
    EXPECT_EQ(quantifier->possessive, c.possessive);
  }
}

// Which lines may have a word boundary at the text's end judged from a
// place that is not the end when ICU reads the text in chunks, where the
// answer matters: a check after a grapheme, a jump of (?s) to the end, a
// look-behind or another check judged at the end, one judged there twice
// (two ways to it with nothing read between), one a match tried from the
// end meets first. A check after a reading up to the end is judged from
// the end, whatever takes nothing after that reading (a plural, a word
// family: `s?`, `\w*`, `(?:ing|er|ed)?`); one that something must follow
// answers nothing at the end, and (?w) asks a break iterator.
TEST(ChatIcuSyntaxTest, LinesThatMayJudgeTheEndAside) {
  const struct {
    std::string source;
    bool aside;
  } cases[] = {
      {"\\bhi\\b", false},
      {"\\byou\\b.*\\bidiot\\b", false},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)\\b", false},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)s?\\b", false},
      {"(?i)\\bidiots?\\b", false},
      {"(?i)\\bnoobs?\\b", false},
      {"(?i)\\bfuck(?:ing|er|ed)?\\b", false},
      {"(?i)\\bshit\\w*\\b", false},
      {"(?i)\\bn[i1]gg\\w*\\b", false},
      {"(?i)\\bi\\b(?=.*\\bhate[sd]?\\b)", false},
      {"\\bclass(?:es)?\\b|\\bscams*\\b", false},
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
      {"(?:ab)+\\b", false},
      {"a\\Qbc\\E?\\b", false},
      {"(a)\\1\\b", false},
      {"a\\b{2}x", false},
      {"(?w)a\\bx", false},
      {"(?w)a\\b\\b", false},
      {"a (?x) \\b? ", false},
      {"a(?s).*?\\b", false},
      {"a(?s).{2,}+\\b", false},
      {"\\bfuck\\X?\\b", true},
      {"b\\X\\B", true},
      {"(?s:.*)\\b", true},
      {"(?s)a.+\\b", true},
      {"(?s)\\byou\\b.*\\bidiot\\X?\\b", true},
      {"a\\b\\B", true},
      {"\\bu\\b\\b", true},
      {"\\w(?=\\b)\\b", true},
      {"(?i)\\bb\\b\\w?\\b", true},
      {"(?i)\\bu(?!b)\\b(?!\\w)\\b", true},
      {"\\bfuck.?$?\\b", true},
      {"a$*\\b", true},
      {"(?i)\\bass\\S*\\B(?!b)\\b", true},
      {"(?:\\b|x)(?!b)\\B", true},
      {"[ab]+(?<!x)\\b", true},
      {"a(?m)^?\\b", true},
      {"(?:a\\b)+\\b", true},
      {"(?:\\ba)+", false},
      {"\\b", true},
      {"x?\\B", true},
      {"\\W+?.*\\B\\b", true},
      // An emoji written as an escaped pair is one character: made
      // optional whole, it may take nothing after a jump or a check.
      {"(?s)\\byou\\b.*\\uD83D\\uDE00?\\b", true},
      {"\\bu\\b\\uD83D\\uDE00?\\b", true},
      {"\\bu\\b\\ud83d\\ude02?\\b", true},
      {"\\bu\\b\\x{D83D}\\x{DE00}?\\b", true},
      {"\\bu\\b\\x{d83d}\\U0000DE00*\\b", true},
      {"\\bu\\b\\uD83D\\Q\\E\\uDE00?\\b", true},
      {"\\bu\\b\\x{1F600}?\\b", true},
      {"\\bu\\b\\uD83D\\uDE00\\b", false},
      {"\\bu\\b\\uD83D(?:\\uDE00)?\\b", false},
      {"\\bu\\b\\uD83D\\uDE00\\uDE00?\\b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuChunkedDifferences(c.source).judgesTheEndAside, c.aside);
  }
}

// Which lines hold a \R in a look-behind's body, which ICU reading in
// chunks may take past the look-behind's place.
TEST(ChatIcuSyntaxTest, LinesThatMayReadPastALookBehind) {
  const struct {
    std::string source;
    bool past;
  } cases[] = {
      {"(?<=\\R|x)", true},
      {"$?(?<!\\R)", true},
      {"(?<=(?m)\\R(?s:.{0,2}|){0,1})", true},
      {"(?<=a(?:b|\\R))c", true},
      {"(?<=a)\\R", false},
      {"(?=\\R)", false},
      {"(?<=\\r\\n|\\v)", false},
      {"(?<=a)b\\R*", false},
      {"(?<=\\Qa\\R\\E)", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(icuChunkedDifferences(c.source).readsPastALookBehind, c.past);
  }
}

}  // namespace
}  // namespace gx
