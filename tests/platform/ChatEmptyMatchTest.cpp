#include <gtest/gtest.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"
#include "ChatIcuReference.h"
#include "engine/platform/ChatExpression.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::joined;

class ChatEmptyMatchTest : public test::ChatFilterFixture {};

// Sixteen words no text below holds, to make a line long enough to have its
// words matched apart from its other alternatives.
std::string unseenWords() {
  std::string words;
  for (int i = 0; i < 16; ++i) words += (i == 0 ? "Q" : "|Q") + std::to_string(i);
  return words;
}

// A replace line masks what the same line written without its empty
// matches masks, as ICU applies that line; a line that matches only the
// empty text masks nothing (no line written for it). Words, the linear
// matcher's expressions, ICU's own, and alternations of words matched
// apart alike.
TEST_F(ChatEmptyMatchTest, AReplaceLineMasksAsItselfWrittenWithoutItsEmptyMatches) {
  const std::string unseen = unseenWords();
  const struct {
    std::string line;
    std::string without;  // empty: it masks nothing
  } cases[] = {
      {"cat|", "cat"},
      {"|dog", "dog"},
      {"a||b", "a|b"},
      {"(?:a||b)", "a|b"},
      {"x*", "x+"},
      {"x*?", "x+?"},
      {"(?:)", ""},
      {"|", ""},
      {"^", ""},
      {"^|b", "b"},
      {"a?b?", "ab?|b"},
      {"(a|)b*", "ab*|b+"},
      {"a*?b?", "b|a+?b?"},
      {"(?:c|)(?:d|)", "cd?|d"},
      {"^a*", "^a+"},
      {"(?:^|)b?c?", "bc?|c"},
      {"[0-9]{0,3}", "[0-9]{1,3}"},
      {"\xe4\xb8\xad?\xe6\x96\x87?", "\xe4\xb8\xad\xe6\x96\x87?|\xe6\x96\x87"},
      {"(?i)cat|", "(?i)cat"},
      {"\\bx*", "\\bx+"},
      {"x*\\b", "x+\\b"},
      {"(?=a)|ab", "ab"},
      {"a*$", "a+$"},
      {"(a*)*", "a+"},
      {unseen + "|x*|b", unseen + "|x+|b"},
      {"(" + unseen + "||b)c?", "(?:" + unseen + ")c?|c|bc?"},
  };
  const char* const texts[] = {
      "",
      "hello",
      "cat|dog catdog",
      "axxb x xx",
      "ab b aab ba",
      "\xe4\xb8\xad\xe6\x96\x87 \xe6\x96\x87 \xe4\xb8\xad",
      "a1 22 333 4444 55555",
      "abc bc c dd cd",
      "CAT Cat cat",
      "Q1c b bc c",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      const std::string expected = c.without.empty() ? text : test::icuMaskedInTurn({c.without}, text);
      EXPECT_EQ(filter->filter(text), expected);
      EXPECT_EQ(test::icuMaskedInTurn({c.line}, text), expected) << "the line written without its empty matches";
    }
  }
}

// A split line's part only ICU reads, where it matches empty, asks for a
// match there that takes text only when the line's walk stands there, as
// the line whole asks only where its search tries: never inside a word's
// match. ICU's lazy loop over a body that can be empty, after "b", never
// ends there (the line gives up on "xbx"), so asking inside "bbc" would
// block a message the line whole masks.
TEST_F(ChatEmptyMatchTest, ASplitLineAsksForTextWhereItMatchesEmptyOnlyWhereItsWalkStands) {
  std::string words;
  for (int i = 11; i <= 25; ++i) words += "w" + std::to_string(i) + "q|";
  const std::string part = "|(?<=b)(?:s?)*?";
  const std::string split = words + "bbc" + part;
  const std::string whole = words + "bb[c]" + part;
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", split + "\n"}});
  auto filterWhole = load({{"forbid_re.txt", ""}, {"replace_re.txt", whole + "\n"}});
  const struct {
    const char* text;
    const char* masked;
  } cases[] = {
      {"xbbcx", "x*x"},
      {"bbcss bbc", "*ss *"},
      {"xbsx bbc", "xb*x *"},
      {"xbssbbcs", "xb*s*s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(filterWhole->filter(c.text), c.masked);
    EXPECT_EQ(filter->filter(c.text), c.masked);
  }
}

// A forbid line forbids what the same line written without its empty
// matches finds, as ICU finds that line; a line that matches only the empty
// text forbids nothing (no line written for it). Words, the linear
// matcher's expressions, ICU's own, and alternations of words matched apart
// alike: a stray "|" no longer blocks every message.
TEST_F(ChatEmptyMatchTest, AForbidLineForbidsAsItselfWrittenWithoutItsEmptyMatches) {
  const std::string unseen = unseenWords();
  const struct {
    std::string line;
    std::string without;  // empty: it forbids nothing
  } cases[] = {
      {"spam|", "spam"},
      {"|spam", "spam"},
      {"a||b", "a|b"},
      {"x*", "x+"},
      {"(?:)", ""},
      {"|", ""},
      {"\\b", ""},
      {"^", ""},
      {"a?", "a"},
      {"a?b?", "ab?|b"},
      {"(?i)spam|", "(?i)spam"},
      {"\\bx*", "\\bx+"},
      {"(?=h)", ""},
      {unseen + "|", unseen},
      {unseen + "|x*", unseen + "|x+"},
      {unseen + "||b.c", unseen + "|b.c"},
      {"(" + unseen + "||b)c?", "(?:" + unseen + ")c?|c|bc?"},
  };
  const char* const texts[] = {
      "",   "hello", "no spam here", "SPAM", "xx", "the cab", "a b", "Q3", "bxc",
      "\xe4\xb8\xad\xe6\x96\x87",
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto filter = load({{"forbid_re.txt", c.line + "\n"}, {"replace_re.txt", ""}});
    EXPECT_EQ(filter->filter("hello"), "hello");
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      const bool forbidden = !c.without.empty() && test::icuFinds(c.without, text);
      EXPECT_EQ(filter->filter(text), forbidden ? "" : text);
      EXPECT_EQ(test::icuMaskedWithoutEmptyMatches(c.line, text) != "(none)", forbidden)
          << "the line written without its empty matches";
    }
  }
}

// Each line of either list that can match the empty text is named once as
// the lists load, with its file; no other line is. Whether a line only ICU
// reads can is read from its syntax, whatever text its assertions need.
TEST_F(ChatEmptyMatchTest, EachLineThatCanMatchTheEmptyTextIsLoggedOnceAsTheListsLoad) {
  const std::vector<std::string> empties = {
      "cat|", "x*", "(?i)y|", "|", "ab|cd|", "\\b", unseenWords() + "||b.c", "(a?)\\1(?=b)", "\\b(?:a.*.*z)??",
      "(?i:\\bq)?", "(?<n>\\bq?)\\k<n>",
      // An escape of one character is one atom, whatever its form.
      "\\d|\\x41*", "\\d|\\u0041?", "\\w|\\0101*", "\\d|\\U00000041{0,2}", "\\d|\\x{41}*",
      "\\d|\\N{LATIN CAPITAL LETTER A}?", "\\d|\\c\\*", "\\d|\\0377?", "\\d|\\p{Lu}{0}",
      // So is an emoji written as an escaped surrogate pair, in any form.
      "\\d|\\uD83D\\uDE00?", "\\d|\\x{d83d}\\U0000DE00*", "\\d|\\uD83D(?#c)\\uDE00{0,2}",
      // A back-reference takes the digits of a group the line has; a
      // set under (?x) holds its comments, which end at a line's end.
      "(?=(a?)\\12)", "(?x)[#]a\xe2\x80\xa8]]?"};
  std::vector<std::string> replace = {"dog", "a.*b", "(?i)zz", "w1|w2", unseenWords() + "|b.c", "(a)?\\1(?=b)",
                                      "\\Q \\E\\b", "(?<n>\\bq)\\k<n>", "\\d|\\x412*", "\\d|\\u00412?",
                                      "\\w|\\04012*", "\\d|\\x4g?", "\\d|\\c\\\\*", "\\d|\\uD83D\\uDE00\\uDE00?",
                                      "\\d|\\uD83D(?i)\\uDE00?"};
  replace.insert(replace.begin() + 2, empties.begin(), empties.end());
  const std::vector<std::string> forbidEmpties = {"spam|", "(?:)", "^", "\\bq*", "(?=\\d{5})", "(?<!x)",
                                                  "(?x) \\b  # a boundary", "\\b(?#a comment)"};
  const std::vector<std::string> banEmpties = {"a?", unseenWords() + "|"};
  load({{"forbid_re.txt", joined({"zz", forbidEmpties[0], "e.*g", forbidEmpties[1], forbidEmpties[2], forbidEmpties[3],
                                  "(?=\\d{5})\\d", forbidEmpties[4], "(?!)", forbidEmpties[5], "(?x) \\b a # a word",
                                  forbidEmpties[6], "(?!x*)", forbidEmpties[7], "\\b(?:a{2}|b+)"})},
        {"ban_re.txt", joined({banEmpties[0], "(?i)ban", banEmpties[1]})},
        {"replace_re.txt", joined(replace)}});
  auto count = [this](const std::string& ending) {
    size_t lines = 0;
    for (size_t at = m_log.find(ending); at != std::string::npos; at = m_log.find(ending, at + 1)) ++lines;
    return lines;
  };
  EXPECT_EQ(m_log.find("re error"), std::string::npos) << m_log;
  const std::string masks = " can match the empty text; its empty matches mask nothing\n";
  const std::string forbids = " can match the empty text; its empty matches forbid nothing\n";
  EXPECT_EQ(count(masks), empties.size()) << m_log;
  EXPECT_EQ(count(forbids), forbidEmpties.size() + banEmpties.size()) << m_log;
  for (const std::string& line : empties) {
    EXPECT_NE(m_log.find("GX: chat filter: " + line + " (replace_re.txt)" + masks), std::string::npos) << line;
  }
  for (const std::string& line : forbidEmpties) {
    EXPECT_NE(m_log.find("GX: chat filter: " + line + " (forbid_re.txt)" + forbids), std::string::npos) << line;
  }
  for (const std::string& line : banEmpties) {
    EXPECT_NE(m_log.find("GX: chat filter: " + line + " (ban_re.txt)" + forbids), std::string::npos) << line;
  }
}

// Whether ICU matches a line empty somewhere in `text`, within its time
// limit (some repeats of what is empty never end in ICU).
bool icuMatchesEmptyIn(const std::string& source, const std::string& text) {
  std::unique_ptr<icu::RegexPattern> pattern = test::icuPattern(source);
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  matcher->setTimeLimit(test::kIcuOwnLimit, status);
  while (U_SUCCESS(status) && matcher->find(status)) {
    if (matcher->start(status) == matcher->end(status)) return true;
  }
  return false;
}

// A random line of assertions, look-around, back-references, comments,
// quotations and repeats that ICU matches empty in some text is named as
// one that can match the empty text, whatever text its assertions need; a
// plain one (none of the first three) is named exactly when ICU matches it
// in the empty text.
TEST_F(ChatEmptyMatchTest, RandomLinesICUMatchesEmptyAreNamed) {
  // Atoms and group openings, and whether they are plain (no assertion,
  // look-around or back-reference).
  struct Piece {
    const char* syntax;
    bool plain;
  };
  const Piece atoms[] = {
      {"a", true}, {"b", true}, {".", true}, {"\\d", true}, {"[ab]", true}, {"\\b", false}, {"\\B", false},
      {"^", false}, {"$", false}, {"(?=a)", false}, {"(?!a)", false}, {"(?<=a)", false}, {"(?<!b)", false},
      {"(?=\\d{2})", false}, {"\\Qa\\E", true}, {"\\Q\\E", true}, {"(?#c)", true}, {"\\1", false},
      {"\\Z", false}, {"\\x41", true}, {"\\x4", true}, {"\\x{41}", true}, {"\\u0041", true},
      {"\\U00000041", true}, {"\\0101", true}, {"\\0401", true}, {"\\N{LATIN CAPITAL LETTER A}", true},
      {"\\cA", true}, {"\\c\\", true}, {"\\p{Lu}", true}, {"\\e", true}, {"\\R", true}, {"\\X", true},
      {"[\\x41-\\x{42}]", true}, {"[]a]", true}, {"[[:alpha:]&&[^b]]", true}, {"[\\Qa]\\E]", true}};
  const Piece opens[] = {{"(", true}, {"(?:", true}, {"(?>", true}, {"(?=", false}, {"(?!", false}, {"(?x: ", true}};
  const char* const quantifiers[] = {"", "", "", "*", "+", "?", "??", "{0}", "{0,2}", "{2}", "+?"};
  const std::vector<std::string> texts = {"", "a", "b", "ab", "ba", "a b", "12", "aab", "b\n1", "a12b", "A", "aA1 A"};
  std::mt19937 random(77);
  auto pick = [&random](const auto& list) { return list[random() % (sizeof list / sizeof list[0])]; };
  bool plain = true;  // whether the line holds no assertion, look-around or back-reference
  std::function<std::string(int)> line = [&](int depth) {
    std::string out;
    for (int parts = 1 + static_cast<int>(random() % 3); parts > 0; --parts) {
      if (depth > 0 && random() % 3 == 0) {
        const auto& open = pick(opens);
        plain = plain && open.plain;
        out += open.syntax + line(depth - 1) + (random() % 2 ? "|" + line(depth - 1) : "") + ")";
      } else {
        const auto& atom = pick(atoms);
        plain = plain && atom.plain;
        out += atom.syntax;
      }
      out += pick(quantifiers);
    }
    return out;
  };
  int empty = 0;
  int tried = 0;
  for (int round = 0; round < 3000; ++round) {
    plain = true;
    const std::string source = line(2);
    if (test::icuPattern(source) == nullptr) continue;
    ++tried;
    const bool named = ChatExpression(source, test::icuPattern(source)).matchesEmpty();
    const bool matchesEmpty =
        std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return icuMatchesEmptyIn(source, text); });
    empty += matchesEmpty;
    if (matchesEmpty) {
      EXPECT_TRUE(named) << source;
    }
    if (plain) {
      EXPECT_EQ(named, icuMatchesEmptyIn(source, "")) << source;
    }
  }
  EXPECT_GT(empty, 100);
  EXPECT_GT(tried - empty, 100);
}

// A back-reference's digits are read as ICU reads them: one more while
// the number so far is under the count of groups opened before it,
// whatever groups the line opens after. ICU reads `\12*` after one group
// as `\1` then `2*`, and its back-reference to a group of another
// alternative never matches.
TEST_F(ChatEmptyMatchTest, ABackReferenceTakesTheDigitsIcuGivesIt) {
  const std::string optional = "(c?)(d?)(e?)(f?)(g?)(h?)(i?)(j?)(k?)(l?)";
  const std::string lines[] = {
      "(a)|\\12*(b?)" + optional,     // \1 (unset there), then 2*
      "(a)(b)|\\12*" + optional,      // \12, a group after it, repeated from none
      "(a)(b?)" + optional + "|\\12*",  // \12, repeated from none
      "(a)(b)|\\12" + optional,       // \12, unset there
  };
  const std::vector<std::string> texts = {"", "a", "ab", "12", "a12"};
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_NE(test::icuPattern(line), nullptr);
    const bool icuEmpty =
        std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return icuMatchesEmptyIn(line, text); });
    EXPECT_EQ(ChatExpression(line, test::icuPattern(line)).matchesEmpty(), icuEmpty);
  }
}

// Forbid lines that can match the empty text are screened together by
// their forms without empty matches, not matched one by one (which would
// make a matcher of each); one that matches only the empty text needs no
// matcher at all.
TEST_F(ChatEmptyMatchTest, ForbidLinesThatCanMatchTheEmptyTextAreScreenedTogether) {
  auto filter = load({{"forbid_re.txt", joined({"x*", "a?b?", "[0-9]*z", "(?:)", "^", "spam|", "d.*e|"})},
                      {"replace_re.txt", ""}});
  EXPECT_EQ(filter->filter("hello"), "hello");
  EXPECT_EQ(filter->singleMatchers().size(), 0u);
  for (const char* text : {"xx", "a", "b", "9z", "spam", "d to e"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(filter->filter(text), "");
  }
}

// A list of 150 lines, ten of them with a stray "|" or a part that can
// match nothing, on a message of 9,384 bytes: it masks as the same lines
// written without their empty matches, and the message can only shrink.
TEST_F(ChatEmptyMatchTest, ALongListWithStrayBarsMasksALongMessageAsItsLinesWrittenWithoutThem) {
  std::mt19937 random(150);
  auto word = [&random](unsigned characters) {
    std::string out;
    for (unsigned i = 0; i < characters; ++i) out += hanCharacter(random() % 40);
    return out;
  };
  const std::string w1 = word(2);
  const std::string w2 = word(2);
  const std::string c = word(1);
  const struct {
    std::string line;
    std::string without;  // empty: the line masks nothing
  } strays[] = {
      {w1 + "|", w1},           {"|" + w2, w2},          {w1 + "||" + w2, w1 + "|" + w2},
      {"q*", "q+"},             {"(?:)", ""},            {"[a-z]*", "[a-z]+"},
      {c + "?", c},             {"(?:" + c + "|)", c},   {w1 + "|" + w2 + "|", w1 + "|" + w2},
      {"(?i)hello|", "(?i)hello"},
  };
  // Ordinary lines, and a stray one 8th of every 15.
  std::vector<std::string> list;
  std::vector<std::string> without;
  for (int i = 0; i < 150; ++i) {
    if (i % 15 == 7) {
      list.push_back(strays[i / 15].line);
      if (!strays[i / 15].without.empty()) without.push_back(strays[i / 15].without);
      continue;
    }
    switch (i % 7) {
      case 0: list.push_back(word(1) + ".{0,3}" + word(1)); break;
      case 1: list.push_back("[0-9]{2,}"); break;
      case 2: list.push_back("(?i)lol"); break;
      default: list.push_back(word(2 + random() % 2)); break;
    }
    without.push_back(list.back());
  }
  static const char* const kLatin[] = {" ok ", " hello ", " 666 ", " lol ", " abc "};
  std::string message;
  for (;;) {
    const std::string piece = random() % 8 == 0 ? kLatin[random() % 5] : hanCharacter(random() % 60);
    if (message.size() + piece.size() > 9384) break;
    message += piece;
  }
  message.resize(9384, ' ');
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(list)}});
  const std::string masked = filter->filter(message);
  EXPECT_LT(masked.size(), message.size());
  EXPECT_EQ(masked, test::icuMaskedInTurn(without, message));
}

}  // namespace
}  // namespace gx
