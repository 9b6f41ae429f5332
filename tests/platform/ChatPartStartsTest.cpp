#include <gtest/gtest.h>

#include <re2/re2.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ChatFilterFixture.h"
#include "HeapPeak.h"
#include "engine/platform/ChatPartStarts.h"
#include "engine/platform/ChatPatternTranslation.h"
#include "engine/platform/ChatStatePool.h"

namespace gx {
namespace {

// The room a filter with a few split lines gives their states.
constexpr size_t kPoolBound = size_t{4} << 20;

const char* const kPieces[] = {"a", "b", "c", "d", "m", "p", "s", "*", "\n", "\r",
                               "\xe4\xb8\xad", "\xe6\x96\x87", "\xf0\x9f\x98\x80", " "};

std::string randomText(std::mt19937& random) {
  std::string text;
  for (int i = static_cast<int>(random() % 24); i > 0; --i) text += kPieces[random() % std::size(kPieces)];
  return text;
}

// Whether RE2 finds a match of `matcher` that starts at byte `at`.
bool startsAt(const RE2& matcher, const std::string& text, size_t at) {
  return matcher.Match(text, at, text.size(), RE2::ANCHOR_START, nullptr, 0);
}

// By character start, the first of `matchers` that RE2 finds a match of
// there (the place's run), and whether `after` matches there.
std::vector<ChatPartStarts::Place> placesByAsking(const std::vector<std::unique_ptr<RE2>>& matchers,
                                                  const RE2* after, const std::string& text) {
  std::vector<ChatPartStarts::Place> places;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    ChatPartStarts::Place place{static_cast<uint32_t>(at), ChatPartStarts::kNoRun, false};
    for (size_t run = 0; run < matchers.size() && place.firstRun == ChatPartStarts::kNoRun; ++run) {
      if (startsAt(*matchers[run], text, at)) place.firstRun = static_cast<uint32_t>(run);
    }
    place.after = after != nullptr && startsAt(*after, text, at);
    if (place.firstRun != ChatPartStarts::kNoRun || place.after) places.push_back(place);
  }
  return places;
}

void expectSamePlaces(const std::vector<ChatPartStarts::Place>& found,
                      const std::vector<ChatPartStarts::Place>& asked) {
  ASSERT_EQ(found.size(), asked.size());
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].at, asked[i].at);
    EXPECT_EQ(found[i].firstRun, asked[i].firstRun) << "at " << found[i].at;
    EXPECT_EQ(found[i].after, asked[i].after) << "at " << found[i].at;
  }
}

const char* const kExpressions[] = {
    "ab",         "a.*b",          "s.*p.*a.*m",   "[ab]c|b",      "[^a\\n]+b",   "a{2,3}",      "(?:ab){2,}",
    "a{0,2}b",    "^a",            "^|b",          "(?:^a|b)c?",   "a*?b",        "x|",          "(?:a|b?)c",
    "\xe4\xb8\xad.*\xe6\x96\x87",  "a.?",          "(?:a(?:b|c)*d)+", "b{3}",     "\\*a",        ".",
    "(?:)",       "a+?",           "[\\x{1F600}-\\x{1F64F}]b", "(?:a?b?)c",   "(?:^|a)b",    "a?^b",
    "(?:a|^)(?:b|^)c",             "c(?:a|b?)?d",
};

// The places where a form can start, found backwards in one pass, are
// those where RE2 finds a match of the form without empty matches, over
// texts of the characters the expressions name, line ends, CJK and a
// character outside the BMP: as a run, and as what follows a group.
TEST(ChatPartStartsTest, PlacesAreThoseWhereTheMatcherFindsAMatchThatTakesText) {
  std::mt19937 random(12);
  ChatStatePool pool(kPoolBound);
  for (const char* expression : kExpressions) {
    SCOPED_TRACE(expression);
    const std::optional<LinearSyntax> linear = translateToLinearSyntax(expression);
    ASSERT_TRUE(linear);
    if (linear->nonEmptyPattern.empty()) {
      EXPECT_EQ(linear->startsPattern, "");
      continue;
    }
    SCOPED_TRACE(linear->startsPattern);
    std::vector<std::unique_ptr<RE2>> matchers;
    matchers.push_back(std::make_unique<RE2>(linear->nonEmptyPattern));
    const std::unique_ptr<ChatPartStarts> asRun = ChatPartStarts::compile({linear->startsPattern}, "");
    const std::unique_ptr<ChatPartStarts> asAfter = ChatPartStarts::compile({}, linear->startsPattern);
    ASSERT_NE(asRun, nullptr);
    ASSERT_NE(asAfter, nullptr);
    ASSERT_TRUE(asRun->scansRun(0));
    ASSERT_TRUE(asAfter->scansAfter());
    for (int t = 0; t < 40; ++t) {
      const std::string text = randomText(random);
      SCOPED_TRACE("text " + text);
      expectSamePlaces(asRun->in(text, pool), placesByAsking(matchers, nullptr, text));
      expectSamePlaces(asAfter->in(text, pool), placesByAsking({}, matchers[0].get(), text));
    }
  }
}

// Several runs and what follows in one pass: at each place the first run
// that can start there, kept from one text to the next.
TEST(ChatPartStartsTest, OnePassGivesTheFirstRunAtEachPlace) {
  std::mt19937 random(7);
  ChatStatePool pool(kPoolBound);
  std::vector<std::string> forms;
  std::vector<std::unique_ptr<RE2>> matchers;
  for (const char* expression : {"b.*c", "a(?:b|c)", "\xe4\xb8\xad.", "[^a]b", "^a", "d+"}) {
    const std::optional<LinearSyntax> linear = translateToLinearSyntax(expression);
    ASSERT_TRUE(linear);
    forms.push_back(linear->startsPattern);
    matchers.push_back(std::make_unique<RE2>(linear->nonEmptyPattern));
  }
  const std::optional<LinearSyntax> after = translateToLinearSyntax("(?:c|\xe6\x96\x87)+s");
  ASSERT_TRUE(after);
  const RE2 afterMatcher(after->pattern);
  const std::unique_ptr<ChatPartStarts> starts = ChatPartStarts::compile(forms, after->startsPattern);
  ASSERT_NE(starts, nullptr);
  for (int t = 0; t < 300; ++t) {
    const std::string text = randomText(random);
    SCOPED_TRACE("text " + text);
    expectSamePlaces(starts->in(text, pool), placesByAsking(matchers, &afterMatcher, text));
  }
}

// A repeat counted wide is left to RE2's search: the automaton's sets of a
// wide count grow with it. Open and narrow repeats are read.
TEST(ChatPartStartsTest, ARepeatCountedWideIsNotScanned) {
  const struct {
    const char* expression;
    bool scanned;
  } cases[] = {
      {"x[^y]{0,999}y", false}, {"f.{0,10}r", false}, {"a{5}", false}, {"a{2,4}b", true},
      {"a.{0,4}b", true},       {"a.*b", true},       {"(?:ab){3,}", true},
  };
  for (const auto& c : cases) {
    const std::optional<LinearSyntax> linear = translateToLinearSyntax(c.expression);
    ASSERT_TRUE(linear) << c.expression;
    EXPECT_EQ(!linear->startsPattern.empty(), c.scanned) << c.expression;
  }
}

// The parts of one line, in one automaton drawing on a pool of its own,
// and RE2's matchers of them.
struct Line {
  explicit Line(size_t bound = kPoolBound) : pool(std::make_unique<ChatStatePool>(bound)) {}
  const std::vector<ChatPartStarts::Place>& in(std::string_view text) const { return starts->in(text, *pool); }

  std::unique_ptr<ChatStatePool> pool;
  std::vector<std::unique_ptr<RE2>> runs;
  std::unique_ptr<RE2> after;
  std::unique_ptr<ChatPartStarts> starts;
};

Line lineOf(const std::vector<const char*>& runs, const char* after, size_t bound = kPoolBound) {
  Line line(bound);
  std::vector<std::string> forms;
  for (const char* expression : runs) {
    const std::optional<LinearSyntax> linear = translateToLinearSyntax(expression);
    EXPECT_TRUE(linear && !linear->startsPattern.empty()) << expression;
    forms.push_back(linear->startsPattern);
    line.runs.push_back(std::make_unique<RE2>(linear->nonEmptyPattern));
  }
  const std::optional<LinearSyntax> linearAfter = translateToLinearSyntax(after);
  EXPECT_TRUE(linearAfter && !linearAfter->startsPattern.empty()) << after;
  line.after = std::make_unique<RE2>(linearAfter->nonEmptyPattern);
  line.starts = ChatPartStarts::compile(forms, linearAfter->startsPattern);
  EXPECT_NE(line.starts, nullptr);
  return line;
}

// Texts far longer than any processor's vector (1 to 5,000 bytes), read
// from every one of 64 alignments: the places are RE2's at every one.
// Chat-like text, mostly letters that start no part, with the parts'
// characters, line ends, CJK and a character outside the BMP among them.
TEST(ChatPartStartsTest, LongTextsGiveRE2sPlacesAtEveryAlignment) {
  const Line line = lineOf({"s.x", "a.b", "m+|(?:j.|.)[mk][fbe]", "\xe4\xb8\xad.\xe6\x96\x87", "[^a\\n]+b", "^a",
                            "(?:ab){2,}", "d.{0,3}k"},
                           "c+s");
  ASSERT_NE(line.starts, nullptr);
  const char* const rare[] = {"a", "b", "c", "d", "k", "m", "j", "s", "x", "e", "f", "\n", " ",
                              "\xe4\xb8\xad", "\xe6\x96\x87", "\xf0\x9f\x98\x80"};
  std::mt19937 random(64);
  alignas(64) static char buffer[5000 + 64];
  for (size_t size : {size_t{1}, size_t{2}, size_t{31}, size_t{63}, size_t{64}, size_t{65}, size_t{127},
                      size_t{129}, size_t{700}, size_t{2049}, size_t{4999}, size_t{5000}}) {
    std::string text;
    while (text.size() < size) {
      const std::string piece = random() % 4 == 0 ? rare[random() % std::size(rare)] : std::string(1, 'z');
      if (text.size() + piece.size() > size) break;
      text += piece;
    }
    text.resize(size, 'z');
    SCOPED_TRACE("size " + std::to_string(size));
    const std::vector<ChatPartStarts::Place> asked = placesByAsking(line.runs, line.after.get(), text);
    for (size_t alignment = 0; alignment < 64; ++alignment) {
      SCOPED_TRACE("alignment " + std::to_string(alignment));
      text.copy(buffer + alignment, text.size());
      expectSamePlaces(line.in(std::string_view(buffer + alignment, text.size())), asked);
    }
  }
}

// One short part in a long run of letters that start nothing, at places
// all over 1,000 bytes (every residue of 64 among them) and every
// alignment: found there and nowhere else.
TEST(ChatPartStartsTest, OnePartInALongTextIsFoundWhereverItStands) {
  const Line line = lineOf({"a.b"}, "c+s");
  ASSERT_NE(line.starts, nullptr);
  alignas(64) static char buffer[1000 + 64];
  for (size_t at = 0; at + 3 <= 1000; at += 7) {
    std::string text(1000, 'z');
    text.replace(at, 3, "a?b");
    for (size_t alignment = 0; alignment < 64; ++alignment) {
      text.copy(buffer + alignment, text.size());
      const std::vector<ChatPartStarts::Place>& places = line.in(std::string_view(buffer + alignment, 1000));
      ASSERT_EQ(places.size(), 1u) << "at " << at << " alignment " << alignment;
      EXPECT_EQ(places[0].at, at);
      EXPECT_EQ(places[0].firstRun, 0u);
    }
  }
}

std::string cjkText(std::mt19937& random, int characters) {
  std::string text;
  for (int i = 0; i < characters; ++i) text += test::hanCharacter(random() % 500);
  return text;
}

// 300 parts `A.B` of CJK characters: their states take some hundreds of
// kilobytes on long CJK texts.
Line cjkLine(size_t bound) {
  static const std::vector<std::string> expressions = [] {
    std::vector<std::string> out;
    for (unsigned i = 0; i < 300; ++i) {
      out.push_back(test::hanCharacter(i * 7 % 500) + "." + test::hanCharacter((i * 13 + 5) % 500));
    }
    return out;
  }();
  std::vector<const char*> runs;
  for (const std::string& e : expressions) runs.push_back(e.c_str());
  return lineOf(runs, "\xe4\xb8\x80+s", bound);
}

// 128 spaced-out words (`s.{0,3}p.{0,3}a.{0,3}m`), which make a state at
// nearly every byte of chat.
Line spacedOutLine(size_t bound) {
  static const std::vector<std::string> expressions = [] {
    std::mt19937 random(128);
    std::vector<std::string> out;
    for (int i = 0; i < 128; ++i) {
      std::string word;
      for (int k = 0; k < 5; ++k) {
        word += (k == 0 ? "" : ".{0,3}") + std::string(1, static_cast<char>('a' + random() % 26));
      }
      out.push_back(word);
    }
    return out;
  }();
  std::vector<const char*> runs;
  for (const std::string& e : expressions) runs.push_back(e.c_str());
  return lineOf(runs, "q+z", bound);
}

std::string letters(std::mt19937& random, size_t size, int spaceOneIn) {
  std::string text;
  while (text.size() < size) text += static_cast<char>(random() % spaceOneIn == 0 ? ' ' : 'a' + random() % 26);
  return text;
}

// Reads `text` until it makes no more states: a text new to a line makes
// only so many states at a time (kFreshStates).
void readUntilSettled(const Line& line, const std::string& text) {
  for (int round = 0; round < 100; ++round) {
    const size_t states = line.starts->states();
    const uint64_t resets = line.starts->resets();
    line.in(text);
    if (line.starts->states() == states && line.starts->resets() == resets) return;
  }
  ADD_FAILURE() << "the states never settled";
}

// Long CJK texts in a pool with room for three quarters of the states
// they make: the states are let go during a text and made again, and the
// places stay RE2's; the states never take more than the pool.
TEST(ChatPartStartsTest, StatesPastThePoolAreLetGoAndThePlacesStayRE2s) {
  std::mt19937 random(300);
  std::vector<std::string> texts;
  for (int t = 0; t < 3; ++t) texts.push_back(cjkText(random, 1500));
  const Line roomy = cjkLine(kPoolBound);
  ASSERT_NE(roomy.starts, nullptr);
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) readUntilSettled(roomy, text);
  }
  EXPECT_EQ(roomy.starts->resets(), 0u);
  const size_t needed = roomy.starts->stateMemory();
  ASSERT_GT(needed, 8 * ChatPartStarts::kBlockBytes);
  const Line tight = cjkLine(needed * 3 / 4);
  for (int round = 0; round < 20; ++round) {
    for (const std::string& text : texts) {
      expectSamePlaces(tight.in(text), placesByAsking(tight.runs, tight.after.get(), text));
      EXPECT_LE(tight.starts->stateMemory(), needed * 3 / 4);
    }
  }
  EXPECT_GE(tight.starts->resets(), 1u);
  EXPECT_GT(tight.starts->states(), 0u);
}

// A text that makes states faster than they serve (a long run of letters
// through spaced-out words) goes on set by set; the texts before and after
// it read by states, the states they made are still there (the short texts
// read again make none), and the places are RE2's in both ways of reading.
TEST(ChatPartStartsTest, OnlyTheTextThatOutrunsItsStatesIsReadSetBySet) {
  std::mt19937 random(128);
  const Line line = spacedOutLine(kPoolBound);
  ASSERT_NE(line.starts, nullptr);
  const auto read = [&line](const std::string& text) {
    SCOPED_TRACE("text " + text.substr(0, 40));
    expectSamePlaces(line.in(text), placesByAsking(line.runs, line.after.get(), text));
    return line.starts->stepped();
  };
  std::vector<std::string> chat;
  for (int t = 0; t < 20; ++t) chat.push_back(letters(random, 20 + random() % 40, 5));
  for (int round = 0; round < 100; ++round) {
    bool stepped = false;
    for (const std::string& text : chat) stepped = read(text) || stepped;
    if (!stepped) break;
  }
  for (const std::string& text : chat) EXPECT_FALSE(read(text));
  const size_t states = line.starts->states();
  EXPECT_TRUE(read(letters(random, 3000, 1000)));
  EXPECT_LE(line.starts->states(), states + 3000 / ChatPartStarts::kLeastBytesPerState);
  EXPECT_EQ(line.starts->resets(), 0u);
  const size_t after = line.starts->states();
  for (const std::string& text : chat) EXPECT_FALSE(read(text));
  EXPECT_EQ(line.starts->states(), after);
}

// 300 short parts of letters (a.b, a.bc, a[b4]c, a.{0,2}b), as a word list
// holds them among its words.
Line shortPartsLine(size_t bound) {
  static const std::vector<std::string> expressions = [] {
    std::mt19937 random(600);
    const auto letter = [&random] { return std::string(1, static_cast<char>('a' + random() % 26)); };
    std::vector<std::string> out;
    for (int i = 0; i < 300; ++i) {
      const std::string a = letter(), b = letter(), c = letter();
      switch (i % 4) {
        case 0: out.push_back(a + "." + b); break;
        case 1: out.push_back(a + "." + b + c); break;
        case 2: out.push_back(a + "[" + b + "4]" + c); break;
        default: out.push_back(a + ".{0,2}" + b); break;
      }
    }
    return out;
  }();
  std::vector<const char*> runs;
  for (const std::string& e : expressions) runs.push_back(e.c_str());
  return lineOf(runs, "q+z", bound);
}

// Ordinary chat: lower-case words of 2 to 7 letters and spaces.
std::string chatText(std::mt19937& random, size_t size) {
  std::string text;
  while (text.size() < size) {
    for (unsigned n = 2 + random() % 6; n > 0; --n) text += static_cast<char>('a' + random() % 26);
    text += ' ';
  }
  return text.substr(0, size);
}

// Text no list expects, of `size` bytes drawn from `alphabet`.
std::string drawn(std::mt19937& random, size_t size, const std::string& alphabet) {
  std::string text;
  while (text.size() < size) text += alphabet[random() % alphabet.size()];
  return text;
}

// 40 chat texts of 10 to 200 bytes, read 25 times over by `line`, so that
// its states settle on them.
std::vector<std::string> settledChat(const Line& line, std::mt19937& random) {
  std::vector<std::string> chat;
  for (int t = 0; t < 40; ++t) chat.push_back(chatText(random, 10 + random() % 190));
  for (int round = 0; round < 25; ++round) {
    for (const std::string& text : chat) line.in(text);
  }
  return chat;
}

const std::string kMixedCase = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kLettersAndDigits = "abcdefghijklmnopqrstuvwxyz0123456789";
const std::string kLettersAndPunctuation = "abcdefghijklmnopqrstuvwxyz.,;:!?'-()*&%$#@";

// Texts whose states are new at every few bytes, in any alphabet (mixed
// case and letters with digits or punctuation make a state every 2 to 3
// bytes), fall back to stepping the sets and leave few states, however
// much ordinary chat the line read before; the places stay RE2's; the
// ordinary chat after them reads by states, making none.
TEST(ChatPartStartsTest, TextsWhoseStatesCostMoreThanTheyServeFallBackWhateverTheirAlphabet) {
  std::mt19937 random(3);
  const Line line = shortPartsLine(kPoolBound);
  ASSERT_NE(line.starts, nullptr);
  const std::vector<std::string> chat = settledChat(line, random);
  for (const std::string& text : chat) {
    line.in(text);
    ASSERT_FALSE(line.starts->stepped());
  }
  for (const std::string* alphabet : {&kMixedCase, &kLettersAndDigits, &kLettersAndPunctuation}) {
    for (size_t size : {size_t{1000}, size_t{3000}}) {
      SCOPED_TRACE("alphabet " + alphabet->substr(26, 10) + ", " + std::to_string(size) + " bytes");
      const std::string text = drawn(random, size, *alphabet);
      const size_t states = line.starts->states();
      expectSamePlaces(line.in(text), placesByAsking(line.runs, line.after.get(), text));
      EXPECT_TRUE(line.starts->stepped());
      // Each state made costs at least its row of next states, and what a
      // text may spend is kFreshStates such states and what those spared:
      // a tenth of the text's bytes is far more than that.
      EXPECT_LE(line.starts->states(), states + size / ChatPartStarts::kLeastBytesPerState);
      EXPECT_EQ(line.starts->resets(), 0u);
      const size_t after = line.starts->states();
      for (const std::string& ordinary : chat) {
        line.in(ordinary);
        EXPECT_FALSE(line.starts->stepped());
      }
      EXPECT_EQ(line.starts->states(), after);
    }
  }
}

// After a flood of random letters (300 of 200 bytes in a row, or each
// after a chat text, or 100 of 1,000), ordinary chat reads by states again
// within a few texts and stays so over a long run, though the flood filled
// the line's room and its states were let go: no judgement made on the
// flood outlasts it.
TEST(ChatPartStartsTest, AfterAFloodOrdinaryChatReadsByStatesAgain) {
  uint64_t resets = 0;
  for (const auto& [count, size, between] :
       {std::tuple<int, size_t, bool>{300, 200, false}, {300, 200, true}, {100, 1000, false}}) {
    SCOPED_TRACE(std::to_string(count) + " texts of " + std::to_string(size) + (between ? " between chat" : ""));
    std::mt19937 random(100);
    const Line line = shortPartsLine(kPoolBound);
    ASSERT_NE(line.starts, nullptr);
    const std::vector<std::string> chat = settledChat(line, random);
    for (int t = 0; t < count; ++t) {
      if (between) line.in(chat[t % chat.size()]);
      line.in(drawn(random, size, kMixedCase.substr(0, 26)));
    }
    resets += line.starts->resets();
    int stepped = 0;
    int lastStepped = -1;
    for (int t = 0; t < 2000; ++t) {
      line.in(chat[t % chat.size()]);
      if (line.starts->stepped()) {
        ++stepped;
        lastStepped = t;
      }
    }
    EXPECT_LT(lastStepped, 100);
    EXPECT_LT(stepped, 50);
    const std::string fresh = chatText(random, 200);
    expectSamePlaces(line.in(fresh), placesByAsking(line.runs, line.after.get(), fresh));
  }
  EXPECT_GE(resets, 1u);
}

// Random letters and ordinary chat in turn, on fresh texts of three sizes:
// each random text falls back, each ordinary text after it reads by states.
TEST(ChatPartStartsTest, TheWayOfReadingIsJudgedAnewForEachText) {
  std::mt19937 random(5);
  const Line line = shortPartsLine(kPoolBound);
  ASSERT_NE(line.starts, nullptr);
  const std::vector<std::string> chat = settledChat(line, random);
  for (size_t size : {size_t{500}, size_t{2000}, size_t{8000}}) {
    for (int turn = 0; turn < 10; ++turn) {
      SCOPED_TRACE(std::to_string(size) + " bytes, turn " + std::to_string(turn));
      line.in(drawn(random, size, kLettersAndDigits));
      EXPECT_TRUE(line.starts->stepped());
      line.in(chat[turn]);
      EXPECT_FALSE(line.starts->stepped());
    }
  }
  EXPECT_EQ(line.starts->resets(), 0u);
}

// What ordinary chat spared beyond what its states cost is kept, up to
// one free allowance, for the texts after it: a random text right after
// chat may spend two allowances on states, the same text right after one
// that fell back (and paid back its debt by its bytes) about one. The
// states made are in that ratio, 2; no credit kept would make it 1, and
// two allowances kept 3.
TEST(ChatPartStartsTest, WhatChatSparedBeyondItsCostLetsTheNextTextMakeMoreStates) {
  std::mt19937 random(21);
  const std::string text = drawn(random, 1000, kMixedCase);
  const std::string before = drawn(random, 1000, kMixedCase);
  const auto madeBy = [&text](const Line& line) {
    const size_t states = line.starts->states();
    line.in(text);
    EXPECT_TRUE(line.starts->stepped());
    return line.starts->states() - states;
  };
  std::mt19937 chatRandom(22);
  const Line afterChat = shortPartsLine(kPoolBound);
  ASSERT_NE(afterChat.starts, nullptr);
  settledChat(afterChat, chatRandom);
  chatRandom.seed(22);
  const Line afterRandom = shortPartsLine(kPoolBound);
  ASSERT_NE(afterRandom.starts, nullptr);
  settledChat(afterRandom, chatRandom);
  afterRandom.in(before);
  ASSERT_TRUE(afterRandom.starts->stepped());
  const size_t byChat = madeBy(afterChat);
  const size_t byRandom = madeBy(afterRandom);
  EXPECT_GE(2 * byChat, 3 * byRandom);
  EXPECT_LE(2 * byChat, 5 * byRandom);
  EXPECT_EQ(afterChat.starts->resets(), 0u);
}

// A line whose states rarely serve (spaced-out words on chat make a state
// at nearly every byte) makes few of them as it reads on: about one for
// every kBytesPerStateEarned bytes once its texts fell back, with the same
// places; and it never stops trying them.
TEST(ChatPartStartsTest, ALineWhoseStatesRarelyServeMakesFewerAndKeepsTrying) {
  std::mt19937 random(12);
  const Line line = spacedOutLine(kPoolBound);
  for (int t = 0; t < 200; ++t) line.in(letters(random, 20 + random() % 40, 5));
  const size_t states = line.starts->states();
  size_t read = 0;
  for (int t = 0; t < 300; ++t) {
    const std::string text = letters(random, 20 + random() % 200, 5);
    read += text.size();
    if (t % 50 == 0) {
      expectSamePlaces(line.in(text), placesByAsking(line.runs, line.after.get(), text));
    } else {
      line.in(text);
    }
  }
  EXPECT_EQ(line.starts->resets(), 0u);
  EXPECT_LE(line.starts->states(), states + read / ChatPartStarts::kLeastBytesPerState);
  EXPECT_GT(line.starts->states(), states);
}

// Lines that take turns on one pool, each given a share of it: one that
// keeps making states past its share lets go of its own, and the others
// keep theirs.
TEST(ChatPartStartsTest, ALineThatOutgrowsItsShareTakesNoRoomFromTheOthers) {
  std::mt19937 random(8);
  const size_t share = size_t{256} << 10;
  const Line hungry = spacedOutLine(3 * share);
  ChatStatePool& pool = *hungry.pool;
  pool.setBound(3 * share, share);
  const Line first = cjkLine(3 * share);
  const Line second = cjkLine(3 * share);
  std::vector<std::string> chat;
  for (int t = 0; t < 4; ++t) chat.push_back(cjkText(random, 20));
  for (int turn = 0; turn < 400; ++turn) {
    hungry.starts->in(letters(random, 80, 5), pool);
    first.starts->in(chat[turn % 4], pool);
    second.starts->in(chat[(turn + 1) % 4], pool);
  }
  EXPECT_GE(hungry.starts->resets(), 1u);
  EXPECT_EQ(first.starts->resets(), 0u);
  EXPECT_EQ(second.starts->resets(), 0u);
  EXPECT_LE(pool.charged(), 3 * share);
}

// What a line holds on the heap between texts is what it counts: its
// states, all charged to the pool (full here), to the byte (letting them
// go gives back on the heap exactly what they were charged), and memory()
// for the rest, whatever the texts were: long CJK texts, and a part that
// can start at every place of a 40,960-byte text.
TEST(ChatPartStartsTest, WhatALineHoldsIsWhatItCounts) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the heap is read from the address sanitizer";
#else
  const auto expectCounted = [](ChatPartStarts& starts, ChatStatePool& pool, const test::HeapPeak& heap) {
    starts.release();
    const size_t charged = starts.stateMemory();
    const int64_t held = heap.held();
    pool.setBound(pool.bound(), 0);
    EXPECT_EQ(starts.stateMemory(), 0u);
    EXPECT_EQ(held - heap.held(), static_cast<int64_t>(charged));
    EXPECT_LE(heap.held(), static_cast<int64_t>(starts.memory()));
  };
  std::mt19937 random(30);
  const size_t bound = size_t{256} << 10;
  {
    const Line line = cjkLine(bound);
    test::HeapPeak heap;
    heap.start();
    for (int t = 0; t < 40 && line.starts->stateMemory() < bound / 2; ++t) line.in(cjkText(random, 3000));
    EXPECT_GE(line.starts->stateMemory(), bound / 2);
    EXPECT_LE(line.starts->stateMemory(), bound);
    expectCounted(*line.starts, *line.pool, heap);
  }
  const std::optional<LinearSyntax> linear = translateToLinearSyntax("[a-z]+7");
  ASSERT_TRUE(linear);
  ChatStatePool pool(bound);
  const std::unique_ptr<ChatPartStarts> starts = ChatPartStarts::compile({linear->startsPattern}, "");
  ASSERT_NE(starts, nullptr);
  const std::string text = std::string(40959, 'b') + "7";
  test::HeapPeak heap;
  heap.start();
  EXPECT_EQ(starts->in(text, pool).size(), 40959u);
  EXPECT_GT(starts->stateMemory(), 0u);
  expectCounted(*starts, pool, heap);
#endif
}

// The pool's bound holds for all the lines that draw on it: a line that
// needs room takes it from the one used least recently, which makes its
// states again at its next text, with the same places.
TEST(ChatPartStartsTest, LinesShareThePoolsBound) {
  std::mt19937 random(2);
  const size_t bound = size_t{512} << 10;
  Line first = cjkLine(bound);
  Line second = cjkLine(bound);
  second.pool = nullptr;
  ChatStatePool& pool = *first.pool;
  const std::string text = cjkText(random, 3000);
  const auto asked = placesByAsking(first.runs, first.after.get(), text);
  for (int round = 0; round < 10; ++round) expectSamePlaces(first.starts->in(text, pool), asked);
  const uint64_t firstResets = first.starts->resets();
  for (int round = 0; round < 10; ++round) expectSamePlaces(second.starts->in(text, pool), asked);
  EXPECT_LE(pool.charged(), bound);
  EXPECT_EQ(pool.charged(), first.starts->stateMemory() + second.starts->stateMemory());
  EXPECT_GT(first.starts->resets(), firstResets);
  expectSamePlaces(first.starts->in(text, pool), asked);
  EXPECT_LE(pool.charged(), bound);
  EXPECT_GT(first.starts->states(), 0u);
}

}  // namespace
}  // namespace gx
