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
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/CCFileUtils.h"
#include "engine/platform/CChatFilter.h"
#include "engine/platform/ChatExpression.h"

namespace gx {
namespace {

constexpr unsigned kBlock = 0x5000;        // CJK characters from U+4E00
constexpr unsigned kCommon = 3500;         // characters chat is mostly written in
constexpr unsigned kWordEndings = 1500;    // characters that only end listed words
constexpr int kMessagesOfAKind = 32;
constexpr int kLongestCharacters = 10240;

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

// The game's word lists in a folder of their own, found through the search
// paths as a game's are: `forbid` in "forbid_re.txt", `replace` in
// "replace_re.txt", the other lists empty.
class WordListFolder {
 public:
  explicit WordListFolder(const std::vector<std::string>& forbid, const std::vector<std::string>& replace = {}) {
    char pattern[] = "/tmp/gx-chatfilter-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    for (const char* name : kListNames) {
      std::string text;
      const std::string file(name);
      if (file == "forbid_re.txt") text = joined(forbid);
      if (file == "replace_re.txt") text = joined(replace);
      FILE* out = std::fopen((m_root + "/" + name).c_str(), "wb");
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_root + "/"});
  }
  ~WordListFolder() {
    CCFileUtils::purgeSharedFileUtils();
    for (const char* name : kListNames) unlink((m_root + "/" + name).c_str());
    rmdir(m_root.c_str());
  }

 private:
  static constexpr const char* kListNames[] = {"forbid_re.txt", "ban_re.txt", "low_lv_re.txt", "miles_re.txt",
                                               "replace_re.txt"};
  static std::string joined(const std::vector<std::string>& list) {
    std::string text;
    for (const std::string& expression : list) text += expression + "\n";
    return text;
  }
  std::string m_root;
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
      matcher->setTimeLimit(ChatExpression::kMatchTimeLimit, status);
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
    matcher->setTimeLimit(ChatExpression::kMatchTimeLimit, status);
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

// How long ICU runs before it gives up under the filter's time limit, on an
// expression that backtracks without end over a run of one letter.
void BM_IcuGivingUp(benchmark::State& state) {
  const auto patterns = icuPatterns({"(x+)+[^xc](?!z)"});
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(std::string(40, 'x') + "c");
  double gaveUp = 0;
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(patterns[0]->matcher(text, status));
    matcher->setTimeLimit(ChatExpression::kMatchTimeLimit, status);
    benchmark::DoNotOptimize(matcher->find(0, status));
    gaveUp += status == U_REGEX_TIME_OUT;
  }
  state.counters["gave_up"] = gaveUp / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IcuGivingUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
