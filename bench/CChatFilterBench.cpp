// What deciding one chat message costs with a large forbid list (3,000 CJK
// words and the spaced expression s.*e.*c.*r.*e.*t): the filter as it is
// (the linear-time matcher, with ICU for what only ICU reads) against ICU
// alone under its time limit, blocking a message it cannot decide. Messages:
// an ordinary 2 KB one and ones of the chat's longest length, 10,240
// characters (the longest text message the platform's messenger sends),
// none holding a forbidden word; 32 different messages of each kind are
// taken in turn. Counters: the share of messages let through unchanged
// ("passed") and, for ICU, of those it gave up on ("gave_up").
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CChatFilter.h"
#include "ChatListFolder.h"
#include "engine/platform/ChatExpression.h"

namespace gx {
namespace {

constexpr unsigned kBlock = 0x5000;        // CJK characters from U+4E00
constexpr unsigned kCommon = 3500;         // characters chat is mostly written in
constexpr unsigned kWordEndings = 1500;    // characters that only end listed words
constexpr int kMessagesOfAKind = 32;
constexpr int kLongestCharacters = 10240;
// ICU's own allowance for one search when it runs alone: 200 steps of
// 10,000 state saves (RegexMatcher::setTimeLimit).
constexpr int32_t kIcuOwnLimit = 200;

std::string han(unsigned n) {
  const unsigned c = 0x4E00 + n % kBlock;
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

// Characters drawn as in written Chinese: a few common ones most of the
// time (Zipf's law over kCommon), or any of the block (`rare`).
class Writer {
 public:
  Writer() {
    std::vector<double> weights(kCommon);
    for (unsigned i = 0; i < kCommon; ++i) weights[i] = 1.0 / (i + 1);
    m_common = std::discrete_distribution<unsigned>(weights.begin(), weights.end());
  }
  std::string common() { return han(m_common(m_random) * 7919 % kCommon); }
  std::string rare() { return han(m_random() % kBlock); }
  std::string wordEnding() { return han(kCommon + m_random() % kWordEndings); }
  unsigned below(unsigned n) { return m_random() % n; }

 private:
  std::mt19937 m_random{84};
  std::discrete_distribution<unsigned> m_common;
};

// The word list: every word ends with a character chat text never holds, so
// no message below holds a forbidden word.
std::vector<std::string> forbidList(Writer& writer) {
  std::vector<std::string> list;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    for (unsigned n = 1 + writer.below(3); n > 0; --n) word += writer.common();
    list.push_back(word + writer.wordEnding());
  }
  list.push_back("s.*e.*c.*r.*e.*t");
  return list;
}

enum MessageKind { kOrdinary2KB, kLongest, kLongestRare };

std::string message(Writer& writer, MessageKind kind) {
  static const char* const kLatin[] = {" ok ", " see ", " nice ", " code ", " lol ", " yes ", " 666 "};
  std::string text;
  if (kind == kOrdinary2KB) {
    while (text.size() < 2048) text += writer.below(6) == 0 ? kLatin[writer.below(7)] : writer.common();
    return text;
  }
  for (int i = 0; i < kLongestCharacters; ++i) text += kind == kLongest ? writer.common() : writer.rare();
  return text;
}

struct Corpus {
  Corpus() {
    Writer writer;
    list = forbidList(writer);
    for (MessageKind kind : {kOrdinary2KB, kLongest, kLongestRare}) {
      for (int i = 0; i < kMessagesOfAKind; ++i) messages[kind].push_back(message(writer, kind));
    }
  }
  std::vector<std::string> list;
  std::vector<std::string> messages[3];
};

const Corpus& corpus() {
  static const Corpus instance;
  return instance;
}

// The game's word lists in a folder of their own, each list one expression
// a line.
class WordListFolder : public ChatListFolder {
 public:
  explicit WordListFolder(const std::vector<std::string>& forbid, const std::vector<std::string>& replace = {})
      : ChatListFolder(joined(forbid), joined(replace)) {}

 private:
  static std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& expression : list) text += expression + "\n";
    return text;
  }
};

void BM_ChatFilter(benchmark::State& state) {
  const auto kind = static_cast<MessageKind>(state.range(0));
  const std::vector<std::string>& messages = corpus().messages[kind];
  WordListFolder folder(corpus().list);
  CChatFilter filter;
  size_t next = 0;
  double passed = 0;
  for (auto _ : state) {
    const std::string& text = messages[next++ % messages.size()];
    passed += filter.filter(text) == text;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatFilter)->ArgName("kind")->DenseRange(kOrdinary2KB, kLongestRare)->Unit(benchmark::kMillisecond);

// The forbid list above with one more line (line 0: none), a stray one
// that can match the empty text beside an ordinary one to compare with:
// 1 `spam|` and 2 `spam`, 3 `x*` and 4 `x+`, 5 ICU's `\b` and 6 `\bspam\b`;
// on 1,000 ordinary messages of `pieces` pieces each (a common character,
// or one time in six a Latin word), none holding a forbidden word, taken in
// turn. Counter "passed": how many of the 1,000 the filter lets through
// unchanged, counted once before the timing.
const char* const kExtraForbidLines[] = {nullptr, "spam|", "spam", "x*", "x+", "\\b", "\\bspam\\b"};

const std::vector<std::string>& chatMessages(int64_t pieces) {
  static std::map<int64_t, std::vector<std::string>> made;
  std::vector<std::string>& messages = made[pieces];
  if (messages.empty()) {
    static const char* const kLatin[] = {" ok ", " see ", " nice ", " code ", " lol ", " yes ", " 666 "};
    Writer writer;
    for (int m = 0; m < 1000; ++m) {
      std::string text;
      for (int64_t i = 0; i < pieces; ++i) text += writer.below(6) == 0 ? kLatin[writer.below(7)] : writer.common();
      messages.push_back(std::move(text));
    }
  }
  return messages;
}

void BM_ChatFilterExtraForbidLine(benchmark::State& state) {
  std::vector<std::string> list = corpus().list;
  if (const char* line = kExtraForbidLines[state.range(0)]) list.push_back(line);
  const std::vector<std::string>& messages = chatMessages(state.range(1));
  WordListFolder folder(list);
  CChatFilter filter;
  double passed = 0;
  for (const std::string& text : messages) passed += filter.filter(text) == text;
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["passed"] = passed;
}
BENCHMARK(BM_ChatFilterExtraForbidLine)
    ->ArgNames({"line", "pieces"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {20, 500, 10240}})
    ->Unit(benchmark::kMicrosecond);

// A fresh filter's first message: the matcher builds its states as it
// meets characters.
void BM_ChatFilterFirstMessage(benchmark::State& state) {
  const auto kind = static_cast<MessageKind>(state.range(0));
  const std::vector<std::string>& messages = corpus().messages[kind];
  WordListFolder folder(corpus().list);
  size_t next = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto filter = std::make_unique<CChatFilter>();
    state.ResumeTiming();
    benchmark::DoNotOptimize(filter->filter(messages[next++ % messages.size()]));
  }
}
BENCHMARK(BM_ChatFilterFirstMessage)
    ->ArgName("kind")
    ->DenseRange(kOrdinary2KB, kLongestRare)
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

// ICU alone: every expression in turn under the time limit the filter gives
// ICU; the message is blocked at the first match or the first give-up.
void BM_IcuBlockingWhenItGivesUp(benchmark::State& state) {
  const auto kind = static_cast<MessageKind>(state.range(0));
  const std::vector<std::string>& messages = corpus().messages[kind];
  std::vector<std::unique_ptr<icu::RegexPattern>> patterns;
  for (const std::string& expression : corpus().list) {
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    patterns.emplace_back(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, where, status));
  }
  size_t next = 0;
  double passed = 0;
  double gaveUp = 0;
  for (auto _ : state) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(messages[next++ % messages.size()]);
    bool blocked = false;
    for (const auto& pattern : patterns) {
      UErrorCode status = U_ZERO_ERROR;
      std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
      matcher->setTimeLimit(kIcuOwnLimit, status);
      const bool found = matcher->find(0, status);
      gaveUp += U_FAILURE(status);
      if (found || U_FAILURE(status)) {
        blocked = true;
        break;
      }
    }
    passed += !blocked;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
  state.counters["gave_up"] = gaveUp / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IcuBlockingWhenItGivesUp)
    ->ArgName("kind")
    ->DenseRange(kOrdinary2KB, kLongestRare)
    ->Unit(benchmark::kMillisecond);

// Masking with a large replace list (3,000 CJK words of two to four
// characters, the list above without its spaced expression) in a message
// of 10,240 characters holding `masks` listed words among characters that
// end no listed word. Counter "masked": the masks made, to check that the
// message was masked as written.
std::vector<std::string> replaceWords() {
  std::vector<std::string> words = corpus().list;
  words.pop_back();
  return words;
}

std::string maskedMessage(const std::vector<std::string>& words, int masks) {
  Writer writer;
  std::vector<std::string> inserted;
  size_t wordCharacters = 0;
  for (int i = 0; i < masks; ++i) {
    inserted.push_back(words[static_cast<size_t>(i) * 7919 % words.size()]);
    wordCharacters += inserted.back().size() / 3;
  }
  const size_t filler = kLongestCharacters - wordCharacters;
  std::string text;
  size_t written = 0;
  for (int i = 0; i <= masks; ++i) {
    const size_t upTo = filler * static_cast<size_t>(i + 1) / static_cast<size_t>(masks + 1);
    for (; written < upTo; ++written) text += writer.common();
    if (i < masks) text += inserted[static_cast<size_t>(i)];
  }
  return text;
}

double starsIn(const std::string& text) { return static_cast<double>(std::count(text.begin(), text.end(), '*')); }

void BM_ChatFilterMask(benchmark::State& state) {
  const std::vector<std::string> words = replaceWords();
  const std::string text = maskedMessage(words, static_cast<int>(state.range(0)));
  WordListFolder folder({}, words);
  CChatFilter filter;
  std::string masked;
  for (auto _ : state) masked = filter.filter(text);
  state.counters["masked"] = starsIn(masked);
}
BENCHMARK(BM_ChatFilterMask)
    ->ArgName("masks")
    ->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(2500)
    ->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<icu::RegexPattern>> icuPatterns(const std::vector<std::string>& list) {
  std::vector<std::unique_ptr<icu::RegexPattern>> patterns;
  for (const std::string& expression : list) {
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    patterns.emplace_back(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(expression), 0, where, status));
  }
  return patterns;
}

// ICU alone: every expression of the replace list applied in turn to the
// result of the ones before it, under the filter's time limit.
std::string icuMasked(const std::vector<std::unique_ptr<icu::RegexPattern>>& patterns, const std::string& text) {
  icu::UnicodeString current = icu::UnicodeString::fromUTF8(text);
  const icu::UnicodeString mask(u"*");
  for (const auto& pattern : patterns) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(current, status));
    matcher->setTimeLimit(kIcuOwnLimit, status);
    icu::UnicodeString masked;
    bool found = false;
    while (matcher->find(status) && U_SUCCESS(status)) {
      found = true;
      matcher->appendReplacement(masked, mask, status);
    }
    if (U_FAILURE(status)) return std::string();
    if (!found) continue;
    matcher->appendTail(masked);
    current = masked;
  }
  std::string out;
  current.toUTF8String(out);
  return out;
}

void BM_IcuMask(benchmark::State& state) {
  const std::vector<std::string> words = replaceWords();
  const std::string text = maskedMessage(words, static_cast<int>(state.range(0)));
  const auto patterns = icuPatterns(words);
  std::string masked;
  for (auto _ : state) masked = icuMasked(patterns, text);
  state.counters["masked"] = starsIn(masked);
}
BENCHMARK(BM_IcuMask)
    ->ArgName("masks")
    ->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(2500)
    ->Unit(benchmark::kMillisecond);

// The same kind of list written as one expression: 6,000 two-character
// words in one alternation (w1|w2|...|w6000, 42 KB), in a message of
// 10,240 characters holding `masks` of them. The matcher builds its states
// at the first message (counter "first_ms", wall time) and keeps them: the
// time is that of the messages after it.
std::vector<std::string> alternationWords() {
  Writer writer;
  std::vector<std::string> words;
  for (int i = 0; i < 6000; ++i) words.push_back(writer.common() + writer.wordEnding());
  return words;
}

void BM_ChatFilterMaskOneAlternation(benchmark::State& state) {
  const std::vector<std::string> words = alternationWords();
  std::string alternation;
  for (const std::string& word : words) alternation += (alternation.empty() ? "" : "|") + word;
  const std::string text = maskedMessage(words, static_cast<int>(state.range(0)));
  WordListFolder folder({}, {alternation});
  CChatFilter filter;
  const auto start = std::chrono::steady_clock::now();
  std::string masked = filter.filter(text);
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state) masked = filter.filter(text);
  state.counters["masked"] = starsIn(masked);
}
BENCHMARK(BM_ChatFilterMaskOneAlternation)
    ->ArgName("masks")
    ->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(2500)
    ->Unit(benchmark::kMillisecond);

// 300 spaced expressions (three common characters and a word ending, any
// text between them: c1.*c2.*c3.*e) in the replace list, on ordinary
// messages of the longest length (common characters and Latin words),
// which hold the start of every expression and the end of none.
std::vector<std::string> spacedExpressions() {
  Writer writer;
  std::vector<std::string> list;
  for (int i = 0; i < 300; ++i) {
    list.push_back(writer.common() + ".*" + writer.common() + ".*" + writer.common() + ".*" + writer.wordEnding());
  }
  return list;
}

void BM_ChatFilterMaskSpaced(benchmark::State& state) {
  const std::vector<std::string>& messages = corpus().messages[kLongest];
  WordListFolder folder({}, spacedExpressions());
  CChatFilter filter;
  size_t next = 0;
  double passed = 0;
  for (auto _ : state) {
    const std::string& text = messages[next++ % messages.size()];
    passed += filter.filter(text) == text;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatFilterMaskSpaced)->Unit(benchmark::kMillisecond);

void BM_IcuMaskSpaced(benchmark::State& state) {
  const std::vector<std::string>& messages = corpus().messages[kLongest];
  const auto patterns = icuPatterns(spacedExpressions());
  size_t next = 0;
  double passed = 0;
  for (auto _ : state) {
    const std::string& text = messages[next++ % messages.size()];
    passed += icuMasked(patterns, text) == text;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IcuMaskSpaced)->Unit(benchmark::kMillisecond);

// A list that grew by appending: 10,000 words and phrases (two to four
// common characters and a word ending; every fifth entry two such words with
// a space between), with a spaced line `A.*B` (a common character, then a
// word ending) after every 100th entry, or the same lines with the spaced
// ones after all the words ("order" 1). Messages of `chars` characters of
// chat hold one listed entry every 100 characters; 32 of them in turn.
// Counter "masked": the asterisks out of the 32 messages, to check that
// they were masked as written.
constexpr int kInterleavedEntries = 10000;
constexpr int kInterleavedEvery = 100;

std::vector<std::string> interleavedList(bool spacedLast) {
  Writer writer;
  std::vector<std::string> entries;
  std::vector<std::string> spaced;
  for (int i = 0; i < kInterleavedEntries; ++i) {
    std::string entry;
    for (int part = i % 5 == 4 ? 2 : 1; part > 0; --part) {
      if (!entry.empty()) entry += ' ';
      for (unsigned n = 1 + writer.below(3); n > 0; --n) entry += writer.common();
      entry += writer.wordEnding();
    }
    entries.push_back(entry);
    if ((i + 1) % kInterleavedEvery == 0) {
      spaced.push_back(writer.common() + ".*" + writer.wordEnding());
      if (!spacedLast) entries.push_back(spaced.back());
    }
  }
  if (spacedLast) entries.insert(entries.end(), spaced.begin(), spaced.end());
  return entries;
}

std::vector<std::string> interleavedMessages(const std::vector<std::string>& list, int characters) {
  Writer writer;
  std::vector<std::string> messages;
  for (int m = 0; m < kMessagesOfAKind; ++m) {
    std::string text;
    for (int i = 1; i <= characters; ++i) {
      text += writer.common();
      if (i % 100 == 0) {
        const std::string& entry = list[writer.below(static_cast<unsigned>(list.size()))];
        if (entry.find('*') == std::string::npos) text += entry;
      }
    }
    messages.push_back(text);
  }
  return messages;
}

void BM_ChatFilterMaskInterleaved(benchmark::State& state) {
  const std::vector<std::string> list = interleavedList(state.range(1) != 0);
  const std::vector<std::string> messages = interleavedMessages(list, static_cast<int>(state.range(0)));
  WordListFolder folder({}, list);
  CChatFilter filter;
  double masked = 0;
  for (const std::string& text : messages) masked += starsIn(filter.filter(text));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
}
BENCHMARK(BM_ChatFilterMaskInterleaved)
    ->ArgNames({"chars", "order"})
    ->ArgsProduct({{500, 2000, kLongestCharacters}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_IcuMaskInterleaved(benchmark::State& state) {
  const std::vector<std::string> list = interleavedList(false);
  const std::vector<std::string> messages = interleavedMessages(list, static_cast<int>(state.range(0)));
  const auto patterns = icuPatterns(list);
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(icuMasked(patterns, messages[next++ % messages.size()]));
}
BENCHMARK(BM_IcuMaskInterleaved)
    ->ArgName("chars")
    ->Arg(500)->Arg(2000)->Arg(kLongestCharacters)
    ->Unit(benchmark::kMillisecond);

// The process's resident memory, in MB.
double residentMB() {
  long size = 0;
  long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
  std::fclose(statm);
  return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// A list of one line: `words` ordinary words (two to four characters drawn
// from the first 6,000 of the block) in one alternation, w1|w2|...,
// or ("lines" 1) the same words a line. Messages of `chars` characters
// drawn from the same 6,000, each one the filter has not met, after a
// first message that is timed apart ("first_ms", wall time). Counters: the
// asterisks out of 32 messages (after the first, untimed) and
// the process's resident memory at the end ("rss_mb"; run alone).
std::vector<std::string> ordinaryWords(int count) {
  Writer writer;
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string word;
    for (unsigned n = 2 + writer.below(3); n > 0; --n) word += han(writer.below(6000));
    words.push_back(word);
  }
  return words;
}

std::vector<std::string> ordinaryMessages(Writer& writer, int64_t characters, int count) {
  std::vector<std::string> messages;
  for (int m = 0; m < count; ++m) {
    std::string text;
    for (int64_t i = 0; i < characters; ++i) text += han(writer.below(6000));
    messages.push_back(text);
  }
  return messages;
}

// Masks with `filter` a first message of `characters` ordinary characters,
// timed apart ("first_ms", wall time), then 32 more untimed (counter
// "masked": their asterisks), then a new one, which the filter has not met,
// in each iteration.
void maskOrdinaryMessages(CChatFilter& filter, benchmark::State& state, int64_t characters) {
  Writer writer;
  const std::vector<std::string> messages = ordinaryMessages(writer, characters, kMessagesOfAKind + 1);
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(filter.filter(messages.back()));
  state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  double masked = 0;
  for (int m = 0; m < kMessagesOfAKind; ++m) masked += starsIn(filter.filter(messages[static_cast<size_t>(m)]));
  for (auto _ : state) {
    state.PauseTiming();
    const std::string text = ordinaryMessages(writer, characters, 1).front();
    state.ResumeTiming();
    benchmark::DoNotOptimize(filter.filter(text));
  }
  state.counters["masked"] = masked;
}

void BM_ChatFilterMaskAlternationOfWords(benchmark::State& state) {
  const std::vector<std::string> words = ordinaryWords(static_cast<int>(state.range(0)));
  std::vector<std::string> list;
  if (state.range(2) == 0) {
    std::string alternation;
    for (const std::string& word : words) alternation += (alternation.empty() ? "" : "|") + word;
    list.push_back(alternation);
  } else {
    list = words;
  }
  WordListFolder folder({}, list);
  CChatFilter filter;
  maskOrdinaryMessages(filter, state, state.range(1));
  state.counters["rss_mb"] = residentMB();
}
BENCHMARK(BM_ChatFilterMaskAlternationOfWords)
    ->ArgNames({"words", "chars", "lines"})
    ->ArgsProduct({{6000, 20000}, {2000, kLongestCharacters}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_IcuMaskAlternationOfWords(benchmark::State& state) {
  const std::vector<std::string> words = ordinaryWords(static_cast<int>(state.range(0)));
  std::string alternation;
  for (const std::string& word : words) alternation += (alternation.empty() ? "" : "|") + word;
  const auto patterns = icuPatterns({alternation});
  Writer writer;
  const std::vector<std::string> messages = ordinaryMessages(writer, state.range(1), kMessagesOfAKind);
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(icuMasked(patterns, messages[next++ % kMessagesOfAKind]));
}
BENCHMARK(BM_IcuMaskAlternationOfWords)
    ->ArgNames({"words", "chars"})
    ->ArgsProduct({{6000, 20000}, {2000, kLongestCharacters}})
    ->Unit(benchmark::kMillisecond);

// 6,000 ordinary words (as above) in one line with one expression among
// them: after the words (w1|...|w6000|中.*文, "shape" 0), in the middle
// (中.文 after the 3,000th, shape 1), or the words in a group that an
// optional character follows ((w1|...|w6000)丞?, shape 2). Messages of
// `chars` characters drawn from the same 6,000 (which hold 中 and 丞, not
// 文), each one the filter has not met, after a first one timed apart
// ("first_ms", wall time). Counter "masked": the asterisks out of 32
// messages.
std::string wordsAndAnExpression(int shape) {
  const std::vector<std::string> words = ordinaryWords(6000);
  std::string line = shape == 2 ? "(" : "";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) line += "|";
    if (shape == 1 && i == words.size() / 2) line += "\xe4\xb8\xad.\xe6\x96\x87|";
    line += words[i];
  }
  if (shape == 0) line += "|\xe4\xb8\xad.*\xe6\x96\x87";
  if (shape == 2) line += ")\xe4\xb8\x9e?";
  return line;
}

void BM_ChatFilterMaskWordsAndAnExpression(benchmark::State& state) {
  WordListFolder folder({}, {wordsAndAnExpression(static_cast<int>(state.range(0)))});
  CChatFilter filter;
  maskOrdinaryMessages(filter, state, state.range(1));
}
BENCHMARK(BM_ChatFilterMaskWordsAndAnExpression)
    ->ArgNames({"shape", "chars"})
    ->ArgsProduct({{0, 1, 2}, {100, 2000, kLongestCharacters}})
    ->Unit(benchmark::kMillisecond);

// ICU alone; counter "gave_up": the share of messages it gave up on.
void BM_IcuMaskWordsAndAnExpression(benchmark::State& state) {
  const auto patterns = icuPatterns({wordsAndAnExpression(static_cast<int>(state.range(0)))});
  Writer writer;
  const std::vector<std::string> messages = ordinaryMessages(writer, state.range(1), kMessagesOfAKind);
  size_t next = 0;
  double gaveUp = 0;
  for (auto _ : state) gaveUp += icuMasked(patterns, messages[next++ % messages.size()]).empty();
  state.counters["gave_up"] = gaveUp / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IcuMaskWordsAndAnExpression)
    ->ArgNames({"shape", "chars"})
    ->ArgsProduct({{0, 1, 2}, {100, 2000, kLongestCharacters}})
    ->Unit(benchmark::kMillisecond);

// A replace list of 150 lines: ordinary ones (two or three common
// characters, `c.{0,3}e`, `[0-9]{2,}`, `lol`) and `strays` of them, one in
// 15, that can match the empty text (a stray "|" at either end or in the
// middle, `q*`, `(?:)`, `[a-z]*`, `c?`, `(?:c|)`, `hello|`); with `icu`,
// the lines `lol` and `hello|` are `(?i)lol` and `(?i)hello|`, which ICU
// alone reads. One message of chat, 9,384 bytes. Counter "out_bytes": the
// size of what the filter lets through (0: blocked).
std::vector<std::string> listWithStrayBars(int strays, bool icu) {
  Writer writer;
  const std::string w1 = writer.common() + writer.common();
  const std::string w2 = writer.common() + writer.common();
  const std::string c = writer.common();
  const std::string flag = icu ? "(?i)" : "";
  const std::string stray[] = {w1 + "|", "|" + w2, w1 + "||" + w2, "q*", "(?:)", "[a-z]*", c + "?",
                               "(?:" + c + "|)", w1 + "|" + w2 + "|", flag + "hello|"};
  std::vector<std::string> list;
  for (int i = 0; i < 150; ++i) {
    if (i % 15 == 7 && i / 15 < strays) {
      list.push_back(stray[i / 15]);
      continue;
    }
    switch (i % 7) {
      case 0: list.push_back(writer.common() + ".{0,3}" + writer.wordEnding()); break;
      case 1: list.push_back("[0-9]{2,}"); break;
      case 2: list.push_back(flag + "lol"); break;
      default: list.push_back(writer.common() + writer.common() + (writer.below(2) ? writer.common() : "")); break;
    }
  }
  return list;
}

std::string chatOfBytes(size_t bytes) {
  static const char* const kLatin[] = {" ok ", " hello ", " 666 ", " lol ", " abc "};
  Writer writer;
  std::string text;
  for (;;) {
    const std::string piece = writer.below(8) == 0 ? kLatin[writer.below(5)] : writer.common();
    if (text.size() + piece.size() > bytes) break;
    text += piece;
  }
  text.resize(bytes, ' ');
  return text;
}

void BM_ChatFilterMaskStrayBars(benchmark::State& state) {
  WordListFolder folder({}, listWithStrayBars(static_cast<int>(state.range(0)), state.range(1) != 0));
  CChatFilter filter;
  const std::string text = chatOfBytes(9384);
  std::string masked;
  for (auto _ : state) masked = filter.filter(text);
  state.counters["out_bytes"] = static_cast<double>(masked.size());
}
BENCHMARK(BM_ChatFilterMaskStrayBars)
    ->ArgNames({"strays", "icu"})
    ->ArgsProduct({{0, 10}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The matchers' memory over 100,000 distinct chat lines (10 to 60 common
// characters and Latin words) with 3,000 spaced expressions (c1.*c2.*c3.*e)
// in the replace list: the process's resident memory after 1,000, 20,000,
// 50,000 and 100,000 messages ("rss_mb_1k" ...). One run of the whole.
void BM_ChatFilterMemory(benchmark::State& state) {
  Writer writer;
  std::vector<std::string> list;
  for (int i = 0; i < 3000; ++i) {
    list.push_back(writer.common() + ".*" + writer.common() + ".*" + writer.common() + ".*" + writer.wordEnding());
  }
  WordListFolder folder({}, list);
  CChatFilter filter;
  static const char* const kLatin[] = {" ok ", " see ", " nice ", " code ", " lol ", " yes ", " 666 "};
  for (auto _ : state) {
    for (int m = 1; m <= 100000; ++m) {
      std::string text;
      for (unsigned n = 10 + writer.below(51); n > 0; --n) text += writer.below(8) == 0 ? kLatin[writer.below(7)] : writer.common();
      benchmark::DoNotOptimize(filter.filter(text));
      if (m == 1000) state.counters["rss_mb_1k"] = residentMB();
      if (m == 20000) state.counters["rss_mb_20k"] = residentMB();
      if (m == 50000) state.counters["rss_mb_50k"] = residentMB();
    }
    state.counters["rss_mb_100k"] = residentMB();
  }
}
BENCHMARK(BM_ChatFilterMemory)->Iterations(1)->Unit(benchmark::kSecond);

// How long ICU runs before it gives up under the filter's time limit, on an
// expression that backtracks without end over a run of one letter.
void BM_IcuGivingUp(benchmark::State& state) {
  const auto patterns = icuPatterns({"(x+)+[^xc](?!z)"});
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(std::string(40, 'x') + "c");
  double gaveUp = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(patterns[0]->matcher(text, status));
    matcher->setTimeLimit(kIcuOwnLimit, status);
    benchmark::DoNotOptimize(matcher->find(0, status));
    gaveUp += status == U_REGEX_TIME_OUT;
  }
  state.counters["gave_up"] = gaveUp / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IcuGivingUp)->Unit(benchmark::kMillisecond);

// How long the filter runs before a replace line only ICU reads, matched
// whole, gives up under its budget of ICU's work ("blocked": the share of
// messages that came back empty): line 0 the expression of BM_IcuGivingUp
// on 40 x's and a c; line 1 (?m:^U+10000)|[^\x{10000}-\x{10FFFF}]+!U+0131|x,
// whose search from each x reads to the end and gives every x back (n^2/2
// saves on n x's), on 2,100 x's; line 2 the same on 10,240.
void BM_ChatFilterGivingUp(benchmark::State& state) {
  const std::string lines[] = {"(x+)+[^xc](?!z)", "(?m:^\xf0\x90\x80\x80)|[^\\x{10000}-\\x{10FFFF}]+!\xc4\xb1|x"};
  const int line = static_cast<int>(state.range(0));
  ChatListFolder folder("", lines[line == 0 ? 0 : 1] + "\n");
  CChatFilter filter;
  const std::string message = line == 0 ? std::string(40, 'x') + "c" : std::string(line == 1 ? 2100 : 10240, 'x');
  double blocked = 0;
  for (auto _ : state) blocked += filter.filter(message).empty();
  state.counters["blocked"] = blocked / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatFilterGivingUp)->ArgName("line")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A line with a look-behind of varying length that ICU decides well within
// its limit: (?<=^|\s)ass on "you ass " repeated to 10,240 characters
// (1,280 short matches), line 0 alone, line 1 after sixteen words, so that
// its words are matched apart ("blocked": the share of messages that came
// back empty; 0 where each ask is charged what it read).
void BM_ChatFilterLookBehind(benchmark::State& state) {
  std::string words;
  for (int i = 10; i <= 25; ++i) words += "w" + std::to_string(i) + "q|";
  const std::string line = (state.range(0) == 0 ? "" : words) + "(?<=^|\\s)ass";
  ChatListFolder folder("", line + "\n");
  CChatFilter filter;
  std::string message;
  while (message.size() < 10240) message += "you ass ";
  double blocked = 0;
  for (auto _ : state) blocked += filter.filter(message).empty();
  state.counters["blocked"] = blocked / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatFilterLookBehind)->ArgName("line")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// How long a replace line whose look-arounds read far from where they are
// asked takes on a long message ("blocked": the share of messages that came
// back empty, once what ICU reads spends the line's limit):
//   0 (?<=^|\s)buy(?=.*gold) on "buy buy ... gold"
//   1 (?<=\s)b(?=.*g)(?=.*o)(?=.*l)(?=.*d) on "b b ... gold"
//   2 line 1's part after sixteen words, so that its words are matched apart
//   3 \bbuy(?=.*gold)|(?<!x)zzz on "buy buy ... gold"
//   4 \bbuy(?=.*gold)(?#(?<=) (a comment) on the same
//   5 \bbuy(?=[^!]*!) on "buy buy ... ! ok ok": reads far, not to the end
void BM_ChatFilterLookAround(benchmark::State& state) {
  std::string words;
  for (int i = 10; i <= 25; ++i) words += "w" + std::to_string(i) + "q|";
  const std::string fourLookAheads = "(?<=\\s)b(?=.*g)(?=.*o)(?=.*l)(?=.*d)";
  const struct {
    std::string line, unit, end;
  } lines[] = {
      {"(?<=^|\\s)buy(?=.*gold)", "buy ", "gold"},
      {fourLookAheads, "b ", " gold"},
      {words + fourLookAheads, "b ", " gold"},
      {"\\bbuy(?=.*gold)|(?<!x)zzz", "buy ", "gold"},
      {"\\bbuy(?=.*gold)(?#(?<=)", "buy ", "gold"},
      {"\\bbuy(?=[^!]*!)", "buy ", "! ok ok"},
  };
  const auto& line = lines[state.range(0)];
  ChatListFolder folder("", line.line + "\n");
  CChatFilter filter;
  const auto bytes = static_cast<size_t>(state.range(1));
  std::string message;
  while (message.size() + line.unit.size() + line.end.size() <= bytes) message += line.unit;
  message += line.end;
  double blocked = 0;
  for (auto _ : state) blocked += filter.filter(message).empty();
  state.counters["blocked"] = blocked / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatFilterLookAround)
    ->ArgNames({"line", "bytes"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {10240, 40960, 102400}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
