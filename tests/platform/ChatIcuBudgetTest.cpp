#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::sixteenWords;

class ChatIcuBudgetTest : public test::ChatFilterFixture {};

const std::vector<std::string> kListed = {"spam", "scam", "fraud", "phish", "hack", "cheat", "bots",   "gold",
                                          "cheap", "buy", "sell",  "free",  "winner", "cash", "loan", "promo"};

// Chat words, none of them listed, none ending in "m"; several start with "s".
const std::vector<std::string> kChat = {"so",   "see",  "she",  "said", "some", "stop", "sure", "still", "say",
                                        "hello", "the", "and",  "you",  "are",  "what", "this", "that",  "with",
                                        "have", "just", "like", "game", "play", "now",  "win",  "good",  "nice",
                                        "lol",  "yes",  "okay", "next", "round", "again", "soon"};

size_t charactersOf(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// `start`, then words drawn from `chat` with a space after each and, every
// `listedEvery` words (0: never), one of `listed` instead, up to about
// `characters`.
std::string chatOf(const std::string& start, const std::vector<std::string>& chat, const std::vector<std::string>& listed,
                   int listedEvery, size_t characters, unsigned seed) {
  std::mt19937 random(seed);
  std::string text = start;
  for (int word = 1; charactersOf(text) < characters; ++word) {
    const bool isListed = listedEvery > 0 && word % listedEvery == 0;
    text += (isListed ? listed[random() % listed.size()] : chat[random() % chat.size()]) + " ";
  }
  return text;
}

// "spam" and fifteen words no chat holds.
std::vector<std::string> spamAndUnseen() {
  std::vector<std::string> words = {"spam"};
  for (int i = 1; i < 16; ++i) words.push_back("w" + std::to_string(10 + i) + "q");
  return words;
}

// `start`, then `unit` as often as it fits in `characters` (ASCII).
std::string repeated(std::string start, const std::string& unit, size_t characters) {
  while (start.size() + unit.size() <= characters) start += unit;
  return start;
}

std::vector<std::string> cjkWords() {
  std::vector<std::string> words;
  for (unsigned i = 0; i < 16; ++i) words.push_back(hanCharacter(100 + 2 * i) + hanCharacter(101 + 2 * i));
  return words;
}

std::vector<std::string> cjkChat() {
  std::vector<std::string> chat;
  for (unsigned i = 0; i < 40; ++i) chat.push_back(hanCharacter(400 + i) + hanCharacter(500 + i % 7));
  return chat;
}

// Everything a line of words with another alternative among them, or in a
// group that something follows, asks of ICU on one message (its part's
// search, its asks at each place, its tail's asks after each word) draws
// on one budget, the budget of the same line matched whole by ICU: on a
// message where the line whole gives up, the split line gives up too, and
// the message is blocked, however many asks each under ICU's limit it
// would take, each under one of ICU's steps (a step is 10,000 state saves,
// and ICU counts afresh at each ask). Ordinary chat is still decided, as
// the line whole decides it.
TEST_F(ChatIcuBudgetTest, ASplitLineGivesUpOnAMessageWhereTheLineWholeDoes) {
  const std::string cheng = "\xe4\xb8\x9e";
  const struct {
    const char* what;
    std::string before, after;
    const std::vector<std::string> words;
    std::string message;
    std::string matching;  // ordinary chat the line matches
    std::string passing;   // ordinary chat it does not
    bool forbid;           // tried as a forbid line too (the first message holds a word alone)
  } cases[] = {
      {"a part only ICU reads, once a word won over its match", "", "|\\bs.*m\\b", kListed,
       chatOf("hi spam ", kChat, kListed, 0, 10240, 1), "hi spam so see some team", "so see you soon", false},
      {"a part only ICU reads, about 1,000 saves a place, once a word won over its match", "",
       "|\\bs.{0,1000}!", spamAndUnseen(), repeated("x spam!", " so", 10240), "x spam so see!", "so see you soon",
       false},
      {"a tail only ICU reads, after every word", "(", ").*qq\\b", kListed, chatOf("", kChat, kListed, 3, 10240, 2),
       "buy gold so qq now", "buy gold so now", true},
      {"a CJK tail only ICU reads, after every word", "(", ").*" + cheng + "$", cjkWords(),
       chatOf("", cjkChat(), cjkWords(), 3, 10240, 3), cjkWords()[4] + cjkChat()[1] + cheng,
       cjkWords()[4] + cjkChat()[1], true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string split = c.before + sixteenWords(c.words, false) + c.after;
    const std::string whole = c.before + sixteenWords(c.words, true) + c.after;
    for (const bool replacing : {true, false}) {
      if (!replacing && !c.forbid) continue;
      SCOPED_TRACE(replacing ? "replace_re.txt" : "forbid_re.txt");
      auto filter = load({{"forbid_re.txt", replacing ? "" : split + "\n"}, {"replace_re.txt", replacing ? split + "\n" : ""}});
      auto filterWhole =
          load({{"forbid_re.txt", replacing ? "" : whole + "\n"}, {"replace_re.txt", replacing ? whole + "\n" : ""}});
      ASSERT_EQ(filterWhole->filter(c.message), "") << "the line whole gives up";
      testing::internal::CaptureStdout();
      EXPECT_EQ(filter->filter(c.message), "");
      EXPECT_EQ(filter->filter(c.message), "");
      const std::string log = testing::internal::GetCapturedStdout();
      const std::string gaveUp = "GX: chat filter: expression " + split + " gave up (U_REGEX_TIME_OUT)";
      EXPECT_NE(log.find(gaveUp), std::string::npos) << log;
      EXPECT_EQ(log.find(gaveUp), log.rfind(gaveUp)) << "named once";
      EXPECT_EQ(filter->filter(c.matching), filterWhole->filter(c.matching));
      EXPECT_EQ(filter->filter(c.passing), c.passing);
    }
  }
}

// Where a word wins at every place where the part only ICU reads matches,
// the part's ends there are not computed at all, as the line whole does
// not compute them: the split line masks a long message of such places as
// the line whole does, within its budget.
TEST_F(ChatIcuBudgetTest, AWordWinningWhereThePartMatchesCostsThePartNothingThere) {
  const std::string message = repeated("", "spam! ", 40960);
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", sixteenWords(spamAndUnseen(), false) + "|\\bs.{0,1000}!\n"}});
  auto filterWhole =
      load({{"forbid_re.txt", ""}, {"replace_re.txt", sixteenWords(spamAndUnseen(), true) + "|\\bs.{0,1000}!\n"}});
  const std::string masked = filterWhole->filter(message);
  ASSERT_EQ(masked, repeated("", "*! ", masked.size()));
  EXPECT_EQ(filter->filter(message), masked);
}

// A line only ICU reads that matches empty looks, at each place where it
// does, for a match there that takes text; those asks draw on the line's
// budget too. A dear way behind a lazy empty one gives up on a message of
// words, many starting with "a", and no "z", as the dear way alone does,
// where each ask would otherwise have its own limit (about 6 s on 1,400
// characters).
TEST_F(ChatIcuBudgetTest, TheLooksForTextWhereALineMatchesEmptyDrawOnItsBudget) {
  const std::vector<std::string> chat = {"and", "are", "any", "apple", "also", "again", "the", "you", "so", "now"};
  const std::string message = chatOf("", chat, chat, 0, 1400, 4);
  for (const std::string& line : {std::string("\\b(?:a.*.*z)??"), std::string("\\b(?:a.*.*z)")}) {
    SCOPED_TRACE(line);
    auto filter = load({{"forbid_re.txt", line + "\n"}, {"replace_re.txt", ""}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(filter->filter(message), "");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GX: chat filter: expression " + line + " gave up (U_REGEX_TIME_OUT)"), std::string::npos)
        << log;
    EXPECT_EQ(filter->filter("an apple a day"), "an apple a day");
    EXPECT_EQ(filter->filter("an apple a zoo"), "");
  }
}

}  // namespace
}  // namespace gx
