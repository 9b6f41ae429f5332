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

// The game's forbid list in a folder of its own, found through the search
// paths as a game's is.
class WordListFolder {
 public:
  WordListFolder() {
    char pattern[] = "/tmp/gx-chatfilter-bench-XXXXXX";
    m_root = mkdtemp(pattern);
    std::string text;
    for (const std::string& expression : corpus().list) text += expression + "\n";
    for (const char* name : {"forbid_re.txt", "ban_re.txt", "low_lv_re.txt", "miles_re.txt", "replace_re.txt"}) {
      FILE* file = std::fopen((m_root + "/" + name).c_str(), "wb");
      if (std::string(name) == "forbid_re.txt") std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
    CCFileUtils::purgeSharedFileUtils();
    CCFileUtils::sharedFileUtils()->setSearchPaths({m_root + "/"});
  }
  ~WordListFolder() {
    CCFileUtils::purgeSharedFileUtils();
    for (const char* name : {"forbid_re.txt", "ban_re.txt", "low_lv_re.txt", "miles_re.txt", "replace_re.txt"}) {
      unlink((m_root + "/" + name).c_str());
    }
    rmdir(m_root.c_str());
  }

 private:
  std::string m_root;
};

void BM_ChatFilter(benchmark::State& state) {
  const auto kind = static_cast<MessageKind>(state.range(0));
  const std::vector<std::string>& messages = corpus().messages[kind];
  WordListFolder folder;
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
  WordListFolder folder;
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

}  // namespace
}  // namespace gx
