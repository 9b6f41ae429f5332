// What ordinary chat costs through a replace list of eight lines that check
// word boundaries beside a look-behind, (?s), a look-ahead to the end or a
// grapheme (moderation lines: a word, anything, a word), and through eight
// lines as lists write them with plurals and word families (`s?`, `\w*`,
// `(?:ing|er|ed)?`), through the filter's public interface only (so the
// same file measures any version of it). BM_ChatBoundaryLines,
// BM_ChatSuffixLines: 32 distinct English chat messages of "units"
// characters (ASCII: as many UTF-16 units), where "the", "you" and "i" come
// as often as chat has them, one message an iteration; messages up to 256
// units are read whole, longer ones in chunks.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ChatListFolder.h"
#include "engine/platform/CChatFilter.h"

namespace gx {
namespace {

const char* const kLines =
    "(?is)\\bthe\\b.*\\bidiot\\b\n"
    "(?i)(?<![a-z])i(?=.*\\bhate\\b)\n"
    "(?s)\\byou\\b.*\\bidiot\\b\n"
    "(?<!\\w)you\\b.*\\bidiot\\b\n"
    "(?i)(?<![a-z])(?:you|u)\\b.*\\b(?:idiot|noob)\\b\n"
    "(?<=^|\\s)ass|\\byou\\b.*\\bidiot\\b\n"
    "\\bfuck\\X?\\b\n"
    "(?i)(?<![a-z])stfu\\b\n";

const char* const kSuffixLines =
    "(?i)\\bidiots?\\b\n"
    "(?i)\\bnoobs?\\b\n"
    "(?i)\\bfuck(?:ing|er|ed)?\\b\n"
    "(?i)\\bshit\\w*\\b\n"
    "(?i)\\bn[i1]gg\\w*\\b\n"
    "(?i)\\bi\\b(?=.*\\bhate[sd]?\\b)\n"
    "(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)s?\\b\n"
    "(?i)\\bstfu\\w*\\b\n";

std::vector<std::string> messagesOf(size_t units) {
  static const std::vector<std::string> words = {
      "so",   "see",  "she",  "said", "some", "stop",  "sure",  "still", "say",  "hello", "and",  "are",
      "what", "this", "that", "with", "have", "just",  "like",  "game",  "play", "now",   "win",  "good",
      "nice", "lol",  "yes",  "okay", "next", "round", "again", "soon",  "gg",   "team",  "mid",  "push",
      "heal", "boss", "loot", "the",  "the",  "you",   "you",   "i",     "I",    "it",    "is",   "my"};
  static const std::vector<std::string> marks = {"", "", "", "", ",", ".", "!", "?"};
  std::mt19937 random(static_cast<unsigned>(units));
  std::vector<std::string> messages;
  for (int m = 0; m < 32; ++m) {
    std::string text;
    for (;;) {
      const std::string word = words[random() % words.size()] + marks[random() % marks.size()];
      if (text.size() + 1 + word.size() > units) break;
      text += (text.empty() ? "" : " ") + word;
    }
    text.resize(units, '.');
    messages.push_back(text);
  }
  return messages;
}

void filterChat(benchmark::State& state, const char* lines) {
  const std::vector<std::string> messages = messagesOf(static_cast<size_t>(state.range(0)));
  ChatListFolder folder("", lines);
  CChatFilter filter;
  size_t next = 0;
  double passed = 0;
  for (auto _ : state) {
    const std::string& text = messages[next++ % messages.size()];
    passed += filter.filter(text) == text;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
}

void BM_ChatBoundaryLines(benchmark::State& state) { filterChat(state, kLines); }
void BM_ChatSuffixLines(benchmark::State& state) { filterChat(state, kSuffixLines); }

void unitsFromJustWholeToLong(benchmark::internal::Benchmark* bench) {
  bench->ArgName("units");
  for (const int units : {200, 256, 257, 300, 500, 1000, 2000, 10240}) bench->Arg(units);
  bench->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_ChatBoundaryLines)->Apply(unitsFromJustWholeToLong);
BENCHMARK(BM_ChatSuffixLines)->Apply(unitsFromJustWholeToLong);

}  // namespace
}  // namespace gx
