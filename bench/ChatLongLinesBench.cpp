// What loading a list line of many words costs where a repeat or a `.*`
// leads back into its long alternation, through the filter's public
// interface only (so the same file measures any version of it): the lists
// load when the filter is made, which the game does at the first chat
// message. BM_ChatLoadLongLine, the filter made anew each iteration, its
// replace list one line ("line"; WORDS: that many distinct words of 3 to
// 9 letters, `|` between them):
//   0 (?i)(?:\b(?:20,000 words)\b\s*)+
//   1 the same with 5,000 words
//   2 (?i)\b(?:20,000 words)\b.*\b(?:the same)\b
//   3 the same with 4,000 words
//   4 (?i)(?:\b(?:4,000 words)\b\W*){2,}
//   5 (?i)\b(?:20,000 words)\b
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>

#include "ChatListFolder.h"
#include "engine/platform/CChatFilter.h"

namespace gx {
namespace {

std::string wordsOf(size_t count) {
  std::mt19937 random(static_cast<unsigned>(count));
  std::set<std::string> seen;
  std::string words;
  while (seen.size() < count) {
    std::string word;
    for (unsigned n = 3 + random() % 7; n > 0; --n) word += static_cast<char>('a' + random() % 26);
    if (!seen.insert(word).second) continue;
    words += (words.empty() ? "" : "|") + word;
  }
  return words;
}

std::string longLine(int line) {
  switch (line) {
    case 0: return "(?i)(?:\\b(?:" + wordsOf(20000) + ")\\b\\s*)+";
    case 1: return "(?i)(?:\\b(?:" + wordsOf(5000) + ")\\b\\s*)+";
    case 2: return "(?i)\\b(?:" + wordsOf(20000) + ")\\b.*\\b(?:" + wordsOf(20000) + ")\\b";
    case 3: return "(?i)\\b(?:" + wordsOf(4000) + ")\\b.*\\b(?:" + wordsOf(4000) + ")\\b";
    case 4: return "(?i)(?:\\b(?:" + wordsOf(4000) + ")\\b\\W*){2,}";
    default: return "(?i)\\b(?:" + wordsOf(20000) + ")\\b";
  }
}

void BM_ChatLoadLongLine(benchmark::State& state) {
  ChatListFolder folder("", longLine(static_cast<int>(state.range(0))) + "\n");
  for (auto _ : state) {
    CChatFilter filter;
    benchmark::DoNotOptimize(filter.replaceCount());
  }
}
BENCHMARK(BM_ChatLoadLongLine)->ArgName("line")->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gx
