// What ordinary chat costs through a replace list of eight lines that check
// word boundaries beside a look-behind, (?s), a look-ahead to the end or a
// grapheme (moderation lines: a word, anything, a word), through the
// filter's public interface only (so the same file measures any version of
// it). BM_ChatBoundaryLines: 32 distinct English chat messages of "units"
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

void BM_ChatBoundaryLines(benchmark::State& state) {
  const std::vector<std::string> messages = messagesOf(static_cast<size_t>(state.range(0)));
  ChatListFolder folder("", kLines);
  CChatFilter filter;
  size_t next = 0;
  double passed = 0;
  for (auto _ : state) {
    const std::string& text = messages[next++ % messages.size()];
    passed += filter.filter(text) == text;
  }
  state.counters["passed"] = passed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChatBoundaryLines)
    ->ArgName("units")
    ->Arg(200)
    ->Arg(256)
    ->Arg(257)
    ->Arg(300)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gx
