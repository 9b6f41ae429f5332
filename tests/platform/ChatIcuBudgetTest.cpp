#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"
#include "ChatIcuReference.h"
#include "engine/platform/ChatAlternation.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatIcuText.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::charactersOf;
using test::sixteenWords;
using test::spamAndUnseen;

class ChatIcuBudgetTest : public test::ChatFilterFixture {};

const std::vector<std::string> kListed = {"spam", "scam", "fraud", "phish", "hack", "cheat", "bots",   "gold",
                                          "cheap", "buy", "sell",  "free",  "winner", "cash", "loan", "promo"};

// Chat words, none of them listed, none ending in "m"; several start with "s".
const std::vector<std::string> kChat = {"so",   "see",  "she",  "said", "some", "stop", "sure", "still", "say",
                                        "hello", "the", "and",  "you",  "are",  "what", "this", "that",  "with",
                                        "have", "just", "like", "game", "play", "now",  "win",  "good",  "nice",
                                        "lol",  "yes",  "okay", "next", "round", "again", "soon"};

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

// ICU's steps over one search of `text`, counted by its match callback.
int64_t icuStepsOfOneSearch(const icu::RegexPattern& pattern, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
  int64_t steps = 0;
  URegexMatchCallback* const counted = [](const void* context, int32_t) -> UBool {
    ++*static_cast<int64_t*>(const_cast<void*>(context));
    return true;
  };
  matcher->setMatchCallback(counted, &steps, status);
  while (matcher->find(status)) {
  }
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return steps;
}

// The budget counts every state save ICU makes, however its asks are cut:
// one search over a text, and searches each begun anew and ended five
// places on (each under one of ICU's steps, so ICU's count alone would
// tell nothing), try the same places, make the same saves and are
// charged the same saves; ICU's own count of steps over the one search is
// those saves in whole steps.
TEST(ChatIcuBudgetCountTest, EverySaveIsCountedHoweverTheAsksAreCut) {
  const std::unique_ptr<icu::RegexPattern> pattern = test::icuPattern("s.{0,300}!");
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(repeated("", "so s ", 2000));
  UErrorCode status = U_ZERO_ERROR;
  ChatIcuBudget searched;
  std::unique_ptr<icu::RegexMatcher> search(pattern->matcher(text, status));
  searched.watch(*search, text, status);
  searched.begin(*search);
  EXPECT_FALSE(search->find(status));
  searched.end(*search);
  ChatIcuBudget cut;
  std::unique_ptr<icu::RegexMatcher> piece(pattern->matcher(text, status));
  cut.watch(*piece, text, status);
  int64_t pieceEnd = 0;
  URegexFindProgressCallback* const endsThere = [](const void* end, int64_t place) -> UBool {
    return place < *static_cast<const int64_t*>(end);
  };
  piece->setFindProgressCallback(endsThere, &pieceEnd, status);
  for (int32_t place = 0; place < text.length(); place += 5) {
    pieceEnd = place + 5;
    piece->region(place, text.length(), status);
    cut.begin(*piece);
    EXPECT_FALSE(piece->find(status));
    cut.end(*piece);
    if (status == U_REGEX_STOPPED_BY_CALLER) status = U_ZERO_ERROR;
  }
  ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  // An s at 680 places with 300 characters or more after it, each a save
  // for every character of them the count takes.
  EXPECT_GT(searched.saves(), 680 * 300);
  EXPECT_LT(searched.used(), searched.limit());
  EXPECT_EQ(cut.saves(), searched.saves());
  EXPECT_EQ(icuStepsOfOneSearch(*pattern, text), searched.saves() / ChatIcuBudget::kSavesPerStep);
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
      // Each search ends at the next "spam", a few places on: a search
      // begun anew at each, under a step, would tell ICU's count nothing.
      {"a part only ICU reads, about 1,000 saves a place, between words a few places apart", "",
       "|\\bs.{0,1000}!", spamAndUnseen(), repeated("x spam! ", "spam s s s s s s s s ", 10240), "x spam so see!",
       "so see you soon", false},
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

// Chat words as kChat, with "u" and words starting with "i" among them.
std::vector<std::string> longChatWords() {
  std::vector<std::string> words = kChat;
  for (const char* word : {"u", "I", "it", "is", "if"}) words.push_back(word);
  return words;
}

// Lines that, from every place where their first word stands, read to the
// message's end and back over it, checking at each character (a word, `.*`,
// a word, with `(?i)` or `(?s)` too; a look-ahead to the end from each "i"):
// ICU rereads a few characters for each it backs over, and saves a state.
// On clean chat of 2,000 to 10,240 characters (5,000 for the look-ahead),
// which ICU alone decides under its own limit and masks nothing in, each
// is delivered unchanged, alone or split behind sixteen words, as a replace
// line and as a forbid line: its time is well under the line's limit.
TEST_F(ChatIcuBudgetTest, LongCleanChatIsDeliveredThroughLinesThatBackOverIt) {
  const struct {
    std::string line;
    size_t longest;
  } cases[] = {
      {"\\byou\\b.*\\bidiot\\b", 10240},
      {sixteenWords(spamAndUnseen(), false) + "|\\byou\\b.*\\bidiot\\b", 10240},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)\\b", 10240},
      {"(?is)\\bthe\\b.*\\bidiot\\b", 10240},
      {"(?i)(?<![a-z])i(?=.*\\bhate\\b)", 5000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto replacing = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    auto forbidding = load({{"forbid_re.txt", c.line + "\n"}, {"replace_re.txt", ""}});
    for (const size_t characters : {size_t{2000}, c.longest}) {
      SCOPED_TRACE(characters);
      const std::string message = chatOf("", longChatWords(), {}, 0, characters, 5);
      ASSERT_EQ(test::icuMaskedAlone(c.line, message), message) << "ICU alone decides it and masks nothing";
      EXPECT_EQ(replacing->filter(message), message);
      EXPECT_EQ(forbidding->filter(message), message);
    }
  }
}

// Whether ICU's own find loop, its reading and its state saves counted
// under the filter's limit, decides `source` on `text`.
bool icuDecidesWithinItsLimit(const std::string& source, const std::string& text) {
  return test::icuMaskedWithinLimit(source, text).has_value();
}

// A line matched whole by ICU is answered where ICU alone, on the whole
// string under its own limit, answers, and gives up where it does. On n
// x's, each search for the middle way reads to the end and gives every x
// back: about n^2/2 saves (1.06 M on 1,450 x's, where ICU alone's limit is
// 2 M) and n^2 units read, each x read again as it is given back (twice
// that is counted where the text is served whole up to 256 units); 2.2 M
// saves on 2,100 x's, past both limits.
TEST_F(ChatIcuBudgetTest, ALineWholeIsAnsweredWhereIcuAloneAnswers) {
  const std::string line = "(?m:^\xf0\x90\x80\x80)|[^\\x{10000}-\\x{10FFFF}]+!\xc4\xb1|x";
  auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
  for (const size_t count : {size_t{700}, size_t{1300}, size_t{1450}, size_t{2100}}) {
    SCOPED_TRACE(count);
    const std::string message(count, 'x');
    const bool decided = count != 2100;
    ASSERT_EQ(test::icuMaskedAlone(line, message).has_value(), decided);
    EXPECT_EQ(icuDecidesWithinItsLimit(line, message), decided);
    EXPECT_EQ(filter->filter(message), decided ? std::string(count, '*') : "");
  }
}

// ICU's matcher says it touched the text's end after a look-behind of
// varying length (its own inner reading stops there), even where the match
// read three characters, and keeps saying so, from the ask that touched
// it, over every later search that goes on from a match. Each ask is
// charged what it read, so a line, whole or split, masks a long message
// that ICU's own find loop decides under the same limit, and a line that
// truly runs away is still blocked. 10,240 characters of "you ass ": 1,280
// matches, each charged the rest of the text, had come to about 6.5 M,
// over three times the limit.
TEST_F(ChatIcuBudgetTest, AnAskIsChargedWhatItReadNotTheRestOfTheText) {
  const std::string youAss = repeated("", "you ass ", 10240);
  const struct {
    std::string line;
    std::string message;
    bool decided;  // by ICU's own find loop under the limit
  } cases[] = {
      {"(?<=^|\\s)ass", youAss, true},
      {sixteenWords(spamAndUnseen(), false) + "|(?<=^|\\s)ass", youAss, true},
      {sixteenWords(spamAndUnseen(), true) + "|(?<=^|\\s)ass", youAss, true},
      {"(?<=a{0,2})x", repeated("", "aax ", 10240), true},
      {"(?<=^|\\s)(x+)+y", std::string(30, 'x'), false},
      {"x.*?z|\\b\\s", "x" + repeated("", " ass sass ", 10240), true},
      {sixteenWords(spamAndUnseen(), false) + "|x.*?z|\\b\\s", "x" + repeated("", " ass sass ", 10240), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(icuDecidesWithinItsLimit(c.line, c.message), c.decided);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    testing::internal::CaptureStdout();
    const std::string masked = filter->filter(c.message);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(masked, c.decided ? test::icuMaskedWithoutEmptyMatches(c.line, c.message) : "") << log;
  }
}

// `unit` as often as it fits before `end` in `bytes`, then `end` (ASCII).
std::string upTo(const std::string& unit, const std::string& end, size_t bytes) {
  return repeated("", unit, bytes - end.size()) + end;
}

const std::string kFourLookAheads = "(?<=\\s)b(?=.*g)(?=.*o)(?=.*l)(?=.*d)";

// Lines whose look-arounds read far from where they are asked: whatever in
// the line reads (its look-ahead, or four of them, behind a look-behind, in
// a split line, with a look-behind elsewhere in the line or spelt in a
// comment), what ICU reads there counts toward the line's limit, so the
// longest messages (40,960 and 102,400 bytes: each place reads to the end,
// tens of millions of units) are blocked, as ICU's own find loop, its
// reading counted under the same limit, gives up there, and the line is
// named in the log; on 10,240 bytes each is answered as that loop answers
;
// ordinary chat is masked as ICU masks it.
TEST_F(ChatIcuBudgetTest, WhatALookAroundReadsSpendsTheLinesLimit) {
  const struct {
    std::string line;
    std::string unit, end;  // the message: `unit` repeated, then `end`
    std::string chat;
  } cases[] = {
      {"(?<=^|\\s)buy(?=.*gold)", "buy ", "gold", "so buy some gold"},
      {kFourLookAheads, "b ", " gold", "a b gold"},
      {sixteenWords(spamAndUnseen(), false) + "|" + kFourLookAheads, "b ", " gold", "spam a b gold"},
      {"\\bbuy(?=.*gold)|(?<!x)zzz", "buy ", "gold", "buy gold zzz"},
      {"\\bbuy(?=.*gold)(?#(?<=)", "buy ", "gold", "so buy some gold"},
      {"\\bbuy(?=[^!]*!)", "buy ", "! ok ok", "buy it! now"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    ASSERT_EQ(m_log.find("re error"), std::string::npos) << m_log;
    EXPECT_EQ(filter->filter(c.chat), test::icuMaskedWithoutEmptyMatches(c.line, c.chat));
    testing::internal::CaptureStdout();
    std::vector<std::string> answers;
    for (const size_t bytes : {size_t{10240}, size_t{40960}, size_t{102400}}) {
      const std::string message = upTo(c.unit, c.end, bytes);
      const std::optional<std::string> icu = test::icuMaskedWithinLimit(c.line, message);
      answers.push_back(bytes == 10240 ? icu.value_or("") : icu.has_value() ? "decided" : "");
      answers.push_back(filter->filter(message));
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answers[1], answers[0]) << "10,240 bytes";
    EXPECT_EQ(answers[2], "") << "40,960 bytes: ICU's loop gives up";
    EXPECT_EQ(answers[3], "");
    EXPECT_EQ(answers[4], "") << "102,400 bytes: ICU's loop gives up";
    EXPECT_EQ(answers[5], "");
    EXPECT_NE(log.find("expression " + c.line + " gave up (U_REGEX_TIME_OUT)"), std::string::npos) << log;
  }
}

// The same lines on messages ICU decides within the limit: every search
// and every split line's ask reads through the budget, which counts at
// least what the look-aheads read from each match on (to the text's end,
// or to the "!"), each look-ahead apart, and the matches are ICU's.
TEST(ChatIcuBudgetReadTest, EveryUnitALookAheadReadsIsCounted) {
  const struct {
    std::string line;
    std::string unit, end;
    int lookAheads;
    char readsTo;  // where each look-ahead stops: the text's end (0), or this
  } cases[] = {
      {"(?<=^|\\s)buy(?=.*gold)", "buy ", "gold", 1, 0},
      {kFourLookAheads, "b ", " gold", 4, 0},
      {sixteenWords(spamAndUnseen(), false) + "|" + kFourLookAheads, "b ", " gold", 4, 0},
      {"\\bbuy(?=.*gold)|(?<!x)zzz", "buy ", "gold", 1, 0},
      {"\\bbuy(?=.*gold)(?#(?<=)", "buy ", "gold", 1, 0},
      {"\\bbuy(?=[^!]*!)", "buy ", "! ok ok ok ok ok ok ok ok ok ok", 1, '!'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string message = upTo(c.unit, c.end, 800);
    ChatText text(message);
    ChatMatcherCache matchers(1 << 20);
    ChatIcuBudget budget;
    ChatExpression line(c.line, test::icuPattern(c.line));
    std::vector<ChatExpression::Span> spans;
    ChatExpression::Answer answer;
    if (std::unique_ptr<ChatAlternation> split = ChatAlternation::split(c.line)) {
      answer = split->matchesIn(text, spans, matchers, budget, line);
    } else {
      const ChatExpression whole = ChatExpression::whole(c.line, test::icuPattern(c.line));
      ASSERT_NE(whole.icu(), nullptr);
      ChatSearch search(whole, text, matchers, nullptr, &budget);
      answer = ChatExpression::Answer::kNoMatch;
      ChatExpression::Span span;
      for (size_t from = 0; search.next(from, span) == ChatExpression::Answer::kMatch; from = span.second) {
        answer = ChatExpression::Answer::kMatch;
        spans.push_back(span);
      }
    }
    ASSERT_EQ(answer, ChatExpression::Answer::kMatch);
    EXPECT_EQ(ChatExpression::masked(message, spans), test::icuMaskedWithoutEmptyMatches(c.line, message));
    const size_t stop = c.readsTo == 0 ? message.size() : message.find(c.readsTo);
    int64_t lookAheadsRead = 0;
    for (const auto& span : spans) lookAheadsRead += c.lookAheads * static_cast<int64_t>(stop - span.second);
    EXPECT_GE(budget.read(), lookAheadsRead);
    EXPECT_LT(budget.used(), budget.limit());
  }
}

// The limit is one amount of time whatever spends it: a line that saves
// states without end (nested loops, a back-reference compared again, with
// or without case folding) is stopped once its saves cost the limit, having
// read next to nothing, and a line whose look-aheads read to the message's
// end or far from every place without saving (40,960 bytes) once its
// reading does; neither goes past it by more than a step of saves or one
// reading.
TEST(ChatIcuBudgetReadTest, ALineIsStoppedOnceWhatItDidCostsTheLimitWhateverItDid) {
  const struct {
    std::string line;
    std::string message;
    bool saving;  // its time goes on saves, not reads
  } cases[] = {
      {"(x+)+[^xc](?!z)", repeated(std::string(40, 'x') + "c", " ok", 1000), true},
      {"(?i)(a+)+\\1b", repeated(std::string(40, 'a'), " ok", 1000), true},
      {"(a+)+\\1b", repeated(std::string(40, 'a'), " ok", 1000), true},
      {"(?<=^|\\s)buy(?=.*gold)", upTo("buy ", "gold", 40960), false},
      {kFourLookAheads, upTo("b ", " gold", 40960), false},
      {"\\bbuy(?=[^!]*!)", upTo("buy ", "! ok ok", 40960), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ChatText text(c.message);
    ChatMatcherCache matchers(1 << 20);
    ChatIcuBudget budget;
    const ChatExpression whole = ChatExpression::whole(c.line, test::icuPattern(c.line));
    ASSERT_NE(whole.icu(), nullptr);
    ChatSearch search(whole, text, matchers, nullptr, &budget);
    ChatExpression::Answer answer = ChatExpression::Answer::kMatch;
    ChatExpression::Span span;
    testing::internal::CaptureStdout();
    for (size_t from = 0; answer == ChatExpression::Answer::kMatch; from = span.second) answer = search.next(from, span);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, ChatExpression::Answer::kUndecided);
    const int64_t oneReading = static_cast<int64_t>(c.message.size()) + ChatIcuText::kChunkUnits + 1;
    EXPECT_GE(budget.used(), budget.limit());
    EXPECT_LE(budget.used(), budget.limit() + ChatIcuBudget::kSavesPerStep * ChatIcuBudget::kSaveCost +
                                 oneReading * ChatIcuBudget::kReadCost);
    const int64_t spentBy = c.saving ? budget.saves() * ChatIcuBudget::kSaveCost : budget.read() * ChatIcuBudget::kReadCost;
    EXPECT_GT(spentBy, budget.limit() * 9 / 10);
  }
}

// An ask is stopped at the state save after the reading that spent the
// budget, not at ICU's next step 10,000 saves on:
// - a search that finds nothing is one ask however long it runs: where each
//   place it tries reads far and saves a state only at the end of its
//   reading (a negative look-ahead that finds its "!"; about 110 M units
//   to the next step here);
// - one place's try: where each turn of a repeat reads far and saves one
//   state (a look-ahead that finds its "!", then a letter; about 840 M
//   units, reading on to the end).
TEST(ChatIcuBudgetReadTest, AnAskIsStoppedAtTheSaveAfterItsReadingSpentTheBudget) {
  const struct {
    const char* what;
    const char* source;
  } cases[] = {
      {"a search", "\\bbuy(?![^!]*!)"},
      {"one place's try", "^(?:(?=[^!]*!)[a-z ])*z"},
  };
  const std::string message = upTo("buy ", "! ok", 40960);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChatText text(message);
    ChatMatcherCache matchers(1 << 20);
    ChatIcuBudget budget;
    const ChatExpression whole = ChatExpression::whole(c.source, test::icuPattern(c.source));
    ChatSearch search(whole, text, matchers, nullptr, &budget);
    ChatExpression::Span span;
    testing::internal::CaptureStdout();
    EXPECT_EQ(search.next(0, span), ChatExpression::Answer::kUndecided);
    testing::internal::GetCapturedStdout();
    // At most one reading (a place's, a turn's), a chunk more, and one save
    // past the limit.
    const int64_t oneReading = static_cast<int64_t>(message.size()) + ChatIcuText::kChunkUnits + 1;
    EXPECT_LE(budget.used(), budget.limit() + oneReading * ChatIcuBudget::kReadCost + ChatIcuBudget::kSaveCost);
  }
}

// Lines drawn at random from look-behinds (of varying length among them),
// lazy and empty repeats, and pieces that run away, bare or among sixteen
// words (split, and matched whole), on messages of repeated chat up to
// 8,000 characters: a message is blocked only where ICU alone, the line's
// find loops under the same limit, gives up too, and one ICU decides is
// masked as ICU masks it.
TEST_F(ChatIcuBudgetTest, RandomLinesBlockOnlyWhatIcuAloneCannotDecide) {
  const char* const behind[] = {"", "", "(?<=^|\\s)", "(?<=a{0,2})", "(?<!b)", "(?<=b)", "(?<=\\s|x{1,3})"};
  const char* const bodies[] = {"ass", "a", "b", "s?", "(?:s?)*?", "a*?", "x+", "[ab]+", "\\w+?", "\\b",
                                "(?:a|ab)", "\\s", "(x+)+y", "x.*?", "(?=a)", "(?:x|)"};
  const char* const units[] = {"you ", "ass ", "aax ", "xbbcx ", "bs ", "x", "xxxxxxxx", "ba", " "};
  std::mt19937 random(154);
  auto pick = [&random](const auto& list) { return std::string(list[random() % std::size(list)]); };
  std::vector<std::string> words;
  for (int i = 11; i <= 25; ++i) words.push_back("w" + std::to_string(i) + "q");
  words.push_back("bbc");
  for (int round = 0; round < 40; ++round) {
    std::string part = pick(behind);
    for (int i = 1 + static_cast<int>(random() % 2); i > 0; --i) part += pick(bodies);
    const int shape = static_cast<int>(random() % 3);  // alone, split, whole
    const std::string line = shape == 0 ? part : sixteenWords(words, shape == 2) + "|" + part;
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
    for (const size_t size : {size_t{60}, size_t{8000}}) {
      std::string message;
      std::string pattern;
      for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i) pattern += pick(units);
      while (message.size() < size) message += random() % 8 == 0 ? pick(units) : pattern;
      SCOPED_TRACE(line + " on " + message.substr(0, 80) + "... (" + std::to_string(message.size()) + ")");
      const std::optional<std::string> icu = test::icuMaskedWithinLimit(line, message);
      testing::internal::CaptureStdout();
      const std::string masked = filter->filter(message);
      testing::internal::GetCapturedStdout();
      if (icu) EXPECT_EQ(masked, *icu);
    }
  }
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

// `end` after chat words (ASCII) that fill the message to `units` UTF-16
// units.
std::string chatEndingIn(const std::string& end, size_t units) {
  std::string text = chatOf("", kChat, {}, 0, units, 6);
  text.resize(units - end.size(), ' ');
  return text + end;
}

// A message longer than what is served whole reaches ICU in chunks; where
// a line checks a word boundary at the message's end, ICU reading in
// chunks can judge it from a place it read before (after a grapheme `\X`,
// a look-behind, another boundary check, a check made again after a way
// back), and a look-behind's \R can take a "\r\n" past its place, and
// answer otherwise than on the whole string. Each message, from just over
// the whole size to the chat's longest, is answered as ICU answers on the
// whole string.
TEST_F(ChatIcuBudgetTest, LongMessagesAreAnsweredAsIcuAnswersOnTheWholeString) {
  const struct {
    std::string line;
    std::string end;  // the message's end, after chat words or a's
    bool chat;        // chat words before it, else a's
  } cases[] = {
      {"\\bfuck\\X?\\b", " see you fuck!", true},
      {"\\bfuck\\X?\\b", " fuck?", true},
      {"b\\X\\b", "b ", false},
      {"b\\X\\B", "b ", false},
      {"[ab]+(?<!x)\\b", " ab\xf0\x9f\x98\x80" "ba", false},
      {"\\W+?.*\\B\\b", "a!", false},
      {"(?i)\\bb\\b\\w?\\b", " go b", true},
      {"(?i)\\bu(?!b)\\b(?!\\w)\\b", " u", true},
      {"\\bfuck.?$?\\b", " go fuck!", true},
      {"(?i)\\bass\\S*\\B(?!b)\\b", " ass!", true},
      {"(?<=\\R)\\n", " ok\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", c.line + "\n"}});
    for (const size_t units : {size_t{257}, size_t{300}, size_t{3000}, size_t{10240}}) {
      SCOPED_TRACE(units);
      const std::string message =
          c.chat ? chatEndingIn(c.end, units) : std::string(units - icu::UnicodeString::fromUTF8(c.end).length(), 'a') + c.end;
      ASSERT_EQ(static_cast<size_t>(icu::UnicodeString::fromUTF8(message).length()), units);
      const std::string icu = test::icuMaskedWithoutEmptyMatches(c.line, message);
      EXPECT_EQ(filter->filter(message), icu == "(none)" ? message : icu);
    }
  }
}

// Lines drawn at random from graphemes, boundary checks, look-arounds,
// loops and `(?s)`, on messages of a few hundred units with an end drawn at random
// (letters, punctuation, a combining mark, an emoji): every message the
// line's limit covers is answered as ICU answers on the whole string.
TEST_F(ChatIcuBudgetTest, RandomLinesCheckingBoundariesAnswerLongMessagesAsIcuOnTheWholeString) {
  const char* const pieces[] = {"a",      "b",      "\\X",     "\\X?",    "\\b",      "\\B",     "(?<!x)",
                                "(?<=a)", "(?<![a-z]{2})", "(?=a)", "(?!b)", ".*",     "[ab]+",  "(?i)",
                                "!",      "\\W+?",  "(?s)",    "(?s:.*)", "\\z",     ".?",     "$?",
                                "$",      "\\w?",   "\\S*",    "(?!\\w)", "(?:\\b|x)", "\\w+",  "(?:a|ab)",
                                "\\1?",   "(a)",    "\\Qa!\\E", "(?:ab)+", "A",      "(?w)",   "\\s"};
  const char* const ends[] = {"a", "b", "!", " ", "x", "\xcc\x81", "\xf0\x9f\x98\x80", "A", "ab", "\n", "\xe2\x80\x8d"};
  std::mt19937 random(118);
  auto pick = [&random](const auto& list) { return std::string(list[random() % std::size(list)]); };
  for (int round = 0; round < 600; ++round) {
    std::string line;
    for (int i = 2 + static_cast<int>(random() % 3); i > 0; --i) line += pick(pieces);
    if (test::icuPattern(line) == nullptr) continue;
    std::string message(295, 'a');
    for (int i = 1 + static_cast<int>(random() % 5); i > 0; --i) message += pick(ends);
    SCOPED_TRACE(line + " on ..." + message.substr(290));
    // Some lines cost a cube of the message over its searches: those the
    // line's limit does not cover are not what this asks.
    if (!test::icuMaskedWithinLimit(line, message).has_value()) continue;
    auto filter = load({{"forbid_re.txt", ""}, {"replace_re.txt", line + "\n"}});
    testing::internal::CaptureStdout();
    const std::string masked = filter->filter(message);
    testing::internal::GetCapturedStdout();
    const std::string icu = test::icuMaskedWithoutEmptyMatches(line, message);
    EXPECT_EQ(masked, icu == "(none)" ? message : icu);
  }
}

}  // namespace
}  // namespace gx
