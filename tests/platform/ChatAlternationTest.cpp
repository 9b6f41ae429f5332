#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"
#include "ChatIcuReference.h"
#include "HeapPeak.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatMatcherCache.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::joined;
using test::sixteenWords;

class ChatAlternationTest : public test::ChatFilterFixture {};

// The filter's cache of single expressions' matchers, counting how often a
// search asks it for one.
class CountingMatchers : public ChatMatcherCache {
 public:
  CountingMatchers() : ChatMatcherCache(CChatFilter::kSingleMatcherMemory) {}
  const re2::RE2& matcher(const std::string& linearSyntax, int instructions) override {
    ++m_asked;
    return ChatMatcherCache::matcher(linearSyntax, instructions);
  }
  int asked() const { return m_asked; }

 private:
  int m_asked = 0;
};

// Words no text below holds, enough of them for a line to have its words
// matched apart from its other alternatives.
std::string unseenWords(const char* prefix) {
  std::string words;
  for (int i = 0; i < 64; ++i) words += (i == 0 ? "" : "|") + std::string(prefix) + std::to_string(i);
  return words;
}

// A line of many words with other alternatives among them, or such an
// alternation in a group that something follows, masks as ICU does: at the
// leftmost place, the first alternative that matches there, whichever
// kind it is, and the search goes on after it.
TEST_F(ChatAlternationTest, WordsAmongOtherAlternativesMaskAsICU) {
  const std::string q = unseenWords("Q");
  const std::string z = unseenWords("Z");
  const struct {
    const char* what;
    std::vector<std::string> list;
    const char* text;
  } cases[] = {
      {"a word before an expression wins at their place", {"ab|" + q + "|a.c"}, "abc abx"},
      {"an expression before a word wins at their place", {q + "|a.c|ab"}, "abc abx"},
      {"an expression between words", {q + "|ab|a.|" + z + "|ax"}, "ab ax ay"},
      {"the leftmost place wins", {"bc|" + q + "|a."}, "abc"},
      {"a word's match runs over an expression's place", {"abc|" + q + "|b.*d"}, "abcd bxd"},
      {"an expression's match covers a word", {q + "|a.*c|b"}, "abc b"},
      {"the words' order at one place", {"a|ab|" + q + "|x.y"}, "ab xay"},
      {"a word twice", {"ab|" + q + "|a.|ab"}, "ab ac"},
      {"runs between words", {"a.|" + q + "|b.|" + z + "|c."}, "abc cab"},
      {"an expression that can match nothing", {q + "|b*|ab"}, "abb b a"},
      {"an expression ICU alone reads", {q + "|\\bab|b"}, "ab cab"},
      {"the text's start", {q + "|^a|ab"}, "ab ab"},
      {"the text's end", {q + "|c$|bc"}, "abc bc"},
      {"CJK", {"\xe4\xb8\xad\xe6\x96\x87|" + q + "|\xe4\xb8\xad.*\xe6\x96\x87"},
       "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xadx\xe6\x96\x87"},
      {"a group followed by an optional character", {"(" + q + "|ab|a)c?"}, "abc ab ac a"},
      {"what follows does not match after the first word", {"(a|ab|" + q + ")c"}, "abc ac"},
      {"an expression in the group", {"(" + q + "|a.|ab)d"}, "abd acd"},
      {"an empty alternative in the group", {"(" + q + "||ab)c"}, "abc c"},
      {"a named group", {"(?<n>" + q + "|ab)c"}, "abc ab"},
      {"a group that does not capture", {"(?:" + q + "|ab|b.)c"}, "abc bxc"},
      {"what follows is ICU's", {"(" + q + "|ab|ac)\\b"}, "ab abc ac"},
      {"what follows, counted wide, after a word that ends before the last", {"(abc|b|" + q + ")cx{1,5}y"},
       "abcxy and cxy"},
      {"what follows holds a look-behind", {"(" + q + "|a|b)(?<=ab)"}, "ab b"},
      {"a bar in a set", {q + "|[|]b|ab"}, "a|b ab"},
      {"a bar first in a set", {q + "|[]|]b|ab"}, "a|b a]b ab"},
      {"an escaped bar", {q + "|a\\|b|ab"}, "a|b ab"},
      {"bars in a group", {q + "|(a|b)c|ab"}, "abc bc"},
      {"masks of the lines before", {"b", q + "|a\\*|\\*c"}, "ab bc"},
      {"lines after see its masks", {q + "|ab|c.", "\\*\\*"}, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(c.list)}});
    EXPECT_EQ(filter->filter(c.text), test::icuMaskedInTurn(c.list, c.text));
  }
}

// As a forbid line it matches where any of its alternatives does.
TEST_F(ChatAlternationTest, AsAForbidLineItMatchesWhereAnyAlternativeDoes) {
  const std::string q = unseenWords("Q");
  const struct {
    std::string line;
    const char* text;
    bool forbidden;
  } cases[] = {
      {q + "|ab|c.e", "xxab", true},      {q + "|ab|c.e", "xxcde", true},   {q + "|ab|c.e", "xxce", false},
      {"(" + q + "|ab)c", "xxabc", true}, {"(" + q + "|ab)c", "xxab", false}, {q + "||c.e", "x", false},
      {q + "||c.e", "xcde", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(c.line.size() - 8) + " on " + c.text);
    auto filter = load({{"forbid_re.txt", c.line + "\n"}, {"replace_re.txt", ""}});
    EXPECT_EQ(filter->filter(c.text).empty(), c.forbidden);
  }
}

// 6,000 ordinary words (two to four characters from the block's first
// 6,000) in one alternation with an expression after them, one in the
// middle, or in a group that an optional character follows: the words are
// looked up, so the filter's linear-time matchers hold the expression's
// small program only, and the masks are ICU's.
TEST_F(ChatAlternationTest, TheWordsOfALongAlternationNeedNoLinearMatcher) {
  std::mt19937 random(6000);
  std::vector<std::string> words;
  for (int i = 0; i < 6000; ++i) {
    std::string word;
    for (unsigned n = 2 + random() % 3; n > 0; --n) word += hanCharacter(random() % 6000);
    words.push_back(word);
  }
  auto alternation = [&words](size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to; ++i) out += (i == from ? "" : "|") + words[i];
    return out;
  };
  const std::string zhong = "\xe4\xb8\xad";
  const std::string wen = "\xe6\x96\x87";
  const std::string cheng = "\xe4\xb8\x9e";
  const std::string lines[] = {
      alternation(0, 6000) + "|" + zhong + ".*" + wen,
      alternation(0, 3000) + "|" + zhong + "." + wen + "|" + alternation(3000, 6000),
      "(" + alternation(0, 6000) + ")" + cheng + "?",
  };
  std::string message;
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < 95; ++k) message += hanCharacter(random() % 6000);
    message += words[random() % 6000];
    if (i % 5 == 0) message += zhong + hanCharacter(random() % 6000) + wen + cheng;
  }
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(line.size() - 20));
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
    const std::string masked = filter->filter(message);
    EXPECT_EQ(masked, test::icuMaskedInTurn({line}, message));
    EXPECT_NE(masked, message);
    const auto states = static_cast<int64_t>(filter->singleMatchers().states().bound());
    EXPECT_EQ(filter->matcherMemory(), CChatFilter::kSingleMatcherMemory +
                                           ChatExpression(line, test::icuPattern(line)).alternationMemory() + states);
    EXPECT_LE(filter->matcherMemory(), CChatFilter::kMatcherMemory);
    EXPECT_LE(filter->singleMatchers().states().charged(), static_cast<size_t>(states));
    EXPECT_LT(filter->singleMatchers().memory(), ChatMatcherCache::memoryFor(5000));
  }
}

// Lines drawn at random over a small alphabet: many words that never stand
// in the texts and a few that do, expressions of every kind among them,
// bare or in a group that something follows, between other lines.
TEST_F(ChatAlternationTest, RandomAlternationsMaskAsICU) {
  const char* const letters[] = {"a", "b", "c", "\xe4\xb8\xad"};
  const char* const expressions[] = {"a.*b", "b.c",   "[ab]c", "\\*a",  "c*",     "a|",   "b?c?",
                                     "^a",   "c$",    "\\bb",  "a(?=b)", "(?i)C", "(a|)b", "\xe4\xb8\xad.+"};
  const char* const after[] = {"", "", "c", "c?", "b*", "(?!a)", "[^a]", ".", "\\b"};
  const char* const pieces[] = {"a", "b", "c", "\xe4\xb8\xad", "*", " ", "\n"};
  std::mt19937 random(4);
  auto pick = [&random](const auto& list) { return std::string(list[random() % (sizeof list / sizeof list[0])]); };
  const std::string unseen = unseenWords("Q");
  for (int round = 0; round < 150; ++round) {
    std::string alternatives = unseen;
    for (int i = 1 + static_cast<int>(random() % 5); i > 0; --i) {
      std::string alternative;
      if (random() % 3 == 0) {
        alternative = pick(expressions);
      } else {
        for (int k = 1 + static_cast<int>(random() % 2); k > 0; --k) alternative += pick(letters);
      }
      alternatives = random() % 2 ? alternatives + "|" + alternative : alternative + "|" + alternatives;
    }
    const std::string rest = pick(after);
    std::vector<std::string> list = {rest.empty() ? alternatives : "(" + alternatives + ")" + rest};
    if (random() % 2) list.insert(list.begin(), pick(letters));
    if (random() % 2) list.push_back(pick(expressions));
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(list)}});
    for (int t = 0; t < 10; ++t) {
      std::string text;
      for (int i = static_cast<int>(random() % 16); i > 0; --i) text += pick(pieces);
      ASSERT_EQ(filter->filter(text), test::icuMaskedInTurn(list, text)) << "list " << joined(list) << "text " << text;
    }
  }
}

// A message of `count` pieces, each one of `words` or of `others`, drawn in
// turn by `random`.
std::string messageOf(const std::vector<std::string>& words, const std::vector<std::string>& others, int count,
                      std::mt19937& random) {
  std::string message;
  for (int i = 0; i < count; ++i) {
    message += random() % 2 ? words[random() % words.size()] : others[random() % others.size()];
  }
  return message;
}

// Lines of sixteen words with another alternative after them, or in a
// group that an open expression follows, on messages full of the words:
// split, they mask and forbid as the same line kept whole, and the
// linear-time matcher is asked for a match's end only where that match
// wins. One wins at most here (文 and 丞 stand last when they stand at
// all), so a message asks for a matcher once at most; asked after every
// word, it would ask as many times as there are words.
TEST_F(ChatAlternationTest, SixteenWordsAmongExpressionsCostTimeLinearInTheMessage) {
  const std::string zhong = "\xe4\xb8\xad";
  const std::string wen = "\xe6\x96\x87";
  const std::string cheng = "\xe4\xb8\x9e";
  const std::vector<std::string> latin = {"spam", "scam", "fraud", "phish", "hack", "cheat", "bots",  "gold",
                                          "cheap", "buy",  "sell",  "free",  "winner", "cash", "loan", "promo"};
  std::vector<std::string> cjk;
  for (unsigned i = 0; i < 16; ++i) cjk.push_back(hanCharacter(100 + 2 * i) + (i < 2 ? zhong : hanCharacter(101 + 2 * i)));
  std::vector<std::string> cjkOthers = {hanCharacter(300), hanCharacter(301), " "};
  std::mt19937 random(16);
  std::string latinFlood;
  std::string latinChat;
  std::string cjkChat = messageOf(cjk, cjkOthers, 600, random) + wen;
  std::string cjkSpaced;
  std::string latinSpaced;
  for (int i = 0; i < 400; ++i) latinFlood += "spam ";
  for (int i = 0; i < 84; ++i) latinChat += "buy cheap gold spam now ";
  for (int i = 0; i < 250; ++i) {
    cjkSpaced += cjk[random() % 16] + hanCharacter(400 + random() % 6) + hanCharacter(400 + random() % 6) +
                 hanCharacter(400 + random() % 6) + hanCharacter(400 + random() % 6) + "  ";
    latinSpaced += latin[random() % 16].substr(0, 3) + (random() % 2 ? "q" : "") + " x y z";
    latinSpaced += latin[random() % 16] + " ab ";
  }
  const struct {
    const char* what;
    const std::vector<std::string>* words;
    std::string before, after;
    std::vector<std::string> messages;
  } cases[] = {
      {"an open expression after the words", &latin, "", "|s.*p.*a.*m", {latinFlood, latinChat}},
      {"CJK words, an open expression after them", &cjk, "", "|" + zhong + ".*" + wen, {cjkChat}},
      {"CJK words in a group that an open tail follows", &cjk, "(", ").*" + cheng, {cjkSpaced, cjkSpaced + cheng}},
      {"words in a group that an open tail follows", &latin, "(", ").*qq", {latinSpaced, latinSpaced + "qq"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string split = c.before + sixteenWords(*c.words, false) + c.after;
    const std::string whole = c.before + sixteenWords(*c.words, true) + c.after;
    auto replacing = load({{"forbid_re.txt", ""}, {"replace_re.txt", split + "\n"}});
    auto forbidding = load({{"forbid_re.txt", split + "\n"}, {"replace_re.txt", ""}});
    auto replacingWhole = load({{"forbid_re.txt", ""}, {"replace_re.txt", whole + "\n"}});
    auto forbiddingWhole = load({{"forbid_re.txt", whole + "\n"}, {"replace_re.txt", ""}});
    const ChatExpression line(split, test::icuPattern(split));
    ASSERT_TRUE(line.isAlternation());
    for (const std::string& message : c.messages) {
      const std::string masked = replacing->filter(message);
      EXPECT_EQ(masked, replacingWhole->filter(message));
      const bool forbidden = forbidding->filter(message).empty();
      EXPECT_EQ(forbidden, forbiddingWhole->filter(message).empty());
      CountingMatchers matchers;
      std::vector<ChatExpression::Span> spans;
      line.matchesIn(message, spans, matchers);
      EXPECT_EQ(ChatExpression::masked(message, spans), masked);
      EXPECT_LE(matchers.asked(), 1);
      CountingMatchers findMatchers;
      EXPECT_EQ(line.findIn(message, findMatchers) == ChatExpression::Answer::kMatch, forbidden);
      EXPECT_LE(findMatchers.asked(), 1);
    }
  }
}

// `\G`, where the last match ended, depends on where each search begins:
// a line that holds it is matched whole, as ICU matches it.
TEST_F(ChatAlternationTest, ALineWithTheEndOfTheLastMatchMasksAsICU) {
  std::string line;
  for (int i = 0; i < 16; ++i) line += "q" + std::to_string(i) + "z|";
  line += "\\Gab";
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
  for (const char* text : {"q1zab", "abq1zab", "q1zq2zab", "ab", "xab", "abab", "q1z ab", "q3zabab"}) {
    EXPECT_EQ(filter->filter(text), test::icuMaskedInTurn({line}, text)) << text;
  }
}

// A part the automaton does not read (a repeat counted wide) is found by
// RE2's search from where the walk passed its last match; one that can
// also run on without bound would read to the text's end after each word
// that wins over it, so its line is kept whole.
TEST_F(ChatAlternationTest, APartCountedWideThatRunsOnKeepsItsLineWhole) {
  const std::string q = unseenWords("Q");
  const struct {
    std::string line;
    bool split;
  } cases[] = {
      {q + "|a.{0,9}b", true},       {q + "|a.{0,9}b.*c", false}, {"(" + q + "|ab)x{0,9}y", true},
      {"(" + q + "|ab)x{0,9}.*y", false}, {q + "|a.*b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(c.line.size() - 16));
    EXPECT_EQ(ChatExpression(c.line, test::icuPattern(c.line)).isAlternation(), c.split);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    for (const char* text : {"ab Q1 a..b..c", "abxxy abxy.y Q2", "axxxxxxxxxxxb c"}) {
      EXPECT_EQ(filter->filter(text), test::icuMaskedInTurn({c.line}, text)) << text;
    }
  }
}

// Lines of sixteen listed words and one short part, on English chat of 20
// to 300 bytes (far longer than any processor's vector, at whatever
// addresses the heap gives): split, they mask and forbid as the same lines
// kept whole (one plain word fewer), message by message, whichever vector
// path the machine has.
TEST_F(ChatAlternationTest, SplitLinesWithShortPartsAnswerAsTheLinesWholeOnChat) {
  const std::vector<std::string> words = {"spam", "scam",   "fraud", "phish", "hack", "cheat", "bots", "gold",
                                          "cheap", "buy",   "sell",  "free",  "winner", "cash", "loan", "promo"};
  const char* const parts[] = {"s.x",   "f.g",     "s[e3]x",  "s.{0,2}x", "d.ck",      "m+|(?:j.|.)[mk][fbe]",
                               "c.nt",  "b[i1]tch", "n.gg",   "p.ss",     "wh.re",     "a.s",
                               "t[i1]t", "c.ck",    "f.ck",    "sh.t",     "s.ut",      "p.rn",
                               "r.pe",  "k.ll",     "dr.g",    "w.ed",     "\xe4\xb8\xad.\xe6\x96\x87", "g.y", "h.e"};
  std::vector<std::string> split;
  std::vector<std::string> whole;
  for (const char* part : parts) {
    split.push_back(sixteenWords(words, false) + "|" + part);
    whole.push_back(sixteenWords(words, true) + "|" + part);
    ASSERT_TRUE(ChatExpression(split.back(), test::icuPattern(split.back())).isAlternation()) << part;
    ASSERT_FALSE(ChatExpression(whole.back(), test::icuPattern(whole.back())).isAlternation()) << part;
  }
  const char* const vocabulary[] = {"sex", "sure", "like", "price", "you", "and", "the", "have", "tank", "raid",
                                    "what", "know", "team", "fog", "duck", "s3x", "six", "sax", "cheap", "gold",
                                    "game", "play", "good", "hi", "nks", "cgame", "eknow", "\xe4\xb8\xad\xe6\x96\x87",
                                    "\xe4\xbd\xa0\xe5\xa5\xbd", "\xe7\x9a\x84", "mmm", "jmf", "skip", "sux", "\n"};
  std::mt19937 random(2000);
  std::vector<std::string> messages = {"sex sure like price you and the have have sure tank raid what know sure like team",
                                       "nks cgame eknow play \xe4\xb8\xad\xe6\x96\x87 \xe4\xbd\xa0\xe5\xa5\xbd "
                                       "\xe7\x9a\x84 game \nsur \xe4\xb8\xad\xe6\x96\x87 good "
                                       "\xe6\x98\xaf\xe4\xb8\x8d\xe6\x98\xaf"};
  while (messages.size() < 1000) {
    const size_t size = 20 + random() % 281;
    std::string message;
    while (message.size() < size) message += std::string(vocabulary[random() % std::size(vocabulary)]) + " ";
    messages.push_back(message);
  }
  const auto replaceSplit = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(split)}});
  const auto replaceWhole = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(whole)}});
  const auto forbidSplit = load({{"forbid_re.txt", joined(split)}, {"replace_re.txt", ""}});
  const auto forbidWhole = load({{"forbid_re.txt", joined(whole)}, {"replace_re.txt", ""}});
  EXPECT_EQ(load({{"forbid_re.txt", ""}, {"replace_re.txt", split[0] + "\n"}})->filter(messages[0]),
            "* sure like price you and the have have sure tank raid what know sure like team");
  for (const std::string& message : messages) {
    ASSERT_EQ(replaceSplit->filter(message), replaceWhole->filter(message)) << message;
    ASSERT_EQ(forbidSplit->filter(message), forbidWhole->filter(message)) << message;
  }
}

// Parts with `^` inside a group after `^` or after another part, and
// pieces that can never match (`X^`) before parts that can, among sixteen
// words: split, the lines mask and forbid as ICU masks the same lines,
// and as the lines kept whole.
TEST_F(ChatAlternationTest, AnchorsInGroupsAndPiecesThatNeverMatchAnswerAsTheLineWhole) {
  std::vector<std::string> words = {"spam"};
  for (int i = 11; i <= 25; ++i) words.push_back("w" + std::to_string(i) + "q");
  const char* const parts[] = {
      "^(?:^scam|^fraud)",
      "^(?:^x)",
      "(?:a|^)(?:^b)",
      "^(?:x|^y)",
      "(?:^|x)(?:^|y)z",
      "\\.{2}(?:[\\x{4E00}-\\x{9FFF}]^){2,}|zzzq|\\.\\.x",
      "a^|a[b]",
      "(?:b^)+c|b[c]",
      "c(?:d^)?e",
      "(?:k^)*m|k[m]",
  };
  const char* const messages[] = {
      "scam offer here", "fraud inside", "a scam", "x marks", "xx", "b", "ab", "y", "xy", "hello ..x there",
      "..x", "..\xe4\xb8\xad\xe4\xb8\xad", "bc abc", "ce cde", "z yz xyz", "km m", "spam", "",
  };
  for (const char* part : parts) {
    SCOPED_TRACE(part);
    const std::string split = test::sixteenWords(words, false) + "|" + part;
    std::string whole = test::sixteenWords(words, true) + "|" + part;
    if (const size_t word = whole.find("zzzq"); word != std::string::npos) whole.replace(word, 4, "zzz[q]");
    ASSERT_TRUE(ChatExpression(split, test::icuPattern(split)).isAlternation());
    ASSERT_FALSE(ChatExpression(whole, test::icuPattern(whole)).isAlternation());
    const auto replaceSplit = load({{"forbid_re.txt", ""}, {"replace_re.txt", split + "\n"}});
    const auto replaceWhole = load({{"forbid_re.txt", ""}, {"replace_re.txt", whole + "\n"}});
    const auto forbidSplit = load({{"forbid_re.txt", split + "\n"}, {"replace_re.txt", ""}});
    const auto forbidWhole = load({{"forbid_re.txt", whole + "\n"}, {"replace_re.txt", ""}});
    for (const char* message : messages) {
      SCOPED_TRACE(message);
      EXPECT_EQ(replaceSplit->filter(message), test::icuMaskedInTurn({split}, message));
      EXPECT_EQ(replaceSplit->filter(message), replaceWhole->filter(message));
      EXPECT_EQ(forbidSplit->filter(message), forbidWhole->filter(message));
    }
  }
}

// A part the automaton refuses (its repeats, written out, too many
// instructions) is searched on its own, unless it can run on without
// bound: then its line is matched whole, and the log says which.
TEST_F(ChatAlternationTest, ARefusedPartIsLoggedAsWhatBecomesOfIt) {
  const std::string q = unseenWords("Q");
  // 768 copies of a class of 200 characters apart: RE2 takes the count,
  // the automaton's instructions would be over 150,000.
  std::string every;
  for (unsigned i = 0; i < 200; ++i) every += hanCharacter(2 * i);
  const std::string nested = "(?:(?:(?:(?:[" + every + "]{4}){4}){4}){4}){3}";
  const struct {
    std::string line;
    bool split;
    const char* logged;
  } cases[] = {
      {q + "|" + nested + "z", true, "is searched on its own"},
      {q + "|" + nested + ".*z", false, "is not read by the automaton, so the line is matched whole"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    EXPECT_EQ(ChatExpression(c.line, test::icuPattern(c.line)).isAlternation(), c.split);
    load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    EXPECT_NE(m_log.find(c.logged), std::string::npos) << m_log;
    EXPECT_EQ(m_log.find(c.split ? "matched whole" : "searched on its own"), std::string::npos) << m_log;
  }
}

// A hundred split lines, each with the room its states need: all that the
// filter's matchers keep, the lines' states' pool among it, stays within
// the filter's one bound, and so do the states charged to the pool.
TEST_F(ChatAlternationTest, ManySplitLinesKeepToTheFiltersOneBound) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) {
    std::string words;
    for (int k = 0; k < 16; ++k) words += (k == 0 ? "" : "|") + std::string("L") + std::to_string(i) + "w" + std::to_string(k);
    const char a = static_cast<char>('a' + i % 26);
    const char b = static_cast<char>('a' + (i * 7 + 3) % 26);
    lines.push_back(words + "|" + a + "." + b + "|" + b + "[" + a + "4]{1,2}" + a);
  }
  ASSERT_TRUE(ChatExpression(lines[0], test::icuPattern(lines[0])).isAlternation());
  const auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", joined(lines)}});
  std::mt19937 random(100);
  for (int t = 0; t < 20; ++t) {
    std::string message;
    for (size_t size = 20 + random() % 280; message.size() < size;) {
      message += static_cast<char>(random() % 6 == 0 ? ' ' : 'a' + random() % 26);
    }
    filter->filter(message);
  }
  EXPECT_LE(filter->matcherMemory(), CChatFilter::kMatcherMemory);
  const ChatStatePool& states = filter->singleMatchers().states();
  EXPECT_GT(states.charged(), 0u);
  EXPECT_LE(states.charged(), states.bound());
}

// Loading a line of sixteen words before 64 spaced-out four-letter words
// (`f.{0,3}r.{0,3}e.{0,3}e`) costs about what the same words and parts
// cost as lines of their own (the words, and the run of parts): nothing is
// compiled for the split line but its parts' instructions, so at its peak
// the load takes at most twice the heap, and it keeps no more than that.
TEST_F(ChatAlternationTest, ASplitLineLoadsAtTheCostOfItsPartsAsLinesOfTheirOwn) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap's peak is read from the address sanitizer";
#else
  const std::string words = unseenWords("Q").substr(0, unseenWords("Q").find("|Q16"));
  std::string run;
  for (int i = 0; i < 64; ++i) {
    run += i == 0 ? "" : "|";
    for (int k = 0; k < 4; ++k) run += (k == 0 ? "" : ".{0,3}") + std::string(1, static_cast<char>('a' + (i * 5 + k * 3) % 26));
  }
  const std::string line = words + "|" + run;
  ASSERT_TRUE(ChatExpression(line, test::icuPattern(line)).isAlternation());
  const auto cost = [this](const test::WordLists& lists, int64_t& peak, int64_t& held) {
    test::HeapPeak heap;
    heap.start();
    auto filter = load(lists);
    peak = heap.peak();
    held = heap.held();
    return filter;
  };
  int64_t splitPeak = 0, splitHeld = 0, ownPeak = 0, ownHeld = 0;
  const auto split = cost({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}}, splitPeak, splitHeld);
  const auto apart = cost({{"forbid_re.txt", ""}, {"replace_re.txt", joined({words, run})}}, ownPeak, ownHeld);
  EXPECT_LE(splitPeak, 2 * ownPeak);
  EXPECT_LE(splitHeld, 2 * ownPeak);
  for (const char* text : {"the f r e e a c g i and more", "Q3 kpu and f  a  k   p Q15"}) {
    EXPECT_EQ(split->filter(text), apart->filter(text)) << text;
  }
#endif
}

// A line of a thousand words with a thousand other alternatives among
// them, one between each two words: where those can start is found in one
// pass for all of them that keeps at most one entry a place, so masking a
// 40,960-character message takes memory of the message's size, not of its
// places times the parts (a bit for each byte and part would be 15 MB).
// Per byte of the message at most: the places the pass found (12 a
// character, 4 a byte of CJK), the words found and the spans masked (32
// and 16 a character), the text masked (1): under 40, with 256 KB for the
// parts asked (about 100 bytes each).
TEST_F(ChatAlternationTest, ThePartsOfALineTakeMemoryOfTheMessageAlone) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap's peak is read from the address sanitizer";
#else
  std::string line;
  for (unsigned i = 0; i < 1000; ++i) {
    line += (i == 0 ? "" : "|") + hanCharacter(8000 + i) + hanCharacter(9000 + i % 500) + "|" +
            hanCharacter(i) + "+" + hanCharacter(1000 + i);
  }
  std::mt19937 random(1000);
  std::vector<std::string> messages(2);
  for (std::string& message : messages) {
    for (int i = 0; i < 40960; ++i) message += hanCharacter(random() % 2000);
  }
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
  const std::string first = filter->filter(messages[0]);
  EXPECT_NE(first, messages[0]);
  test::HeapPeak heap;
  heap.start();
  const std::string masked = filter->filter(messages[1]);
  const int64_t peak = heap.peak();
  EXPECT_NE(masked, messages[1]);
  EXPECT_LE(peak, 40 * static_cast<int64_t>(messages[1].size()) + (256 << 10));
#endif
}

}  // namespace
}  // namespace gx
