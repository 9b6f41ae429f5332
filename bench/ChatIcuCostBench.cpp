// What ICU's work for one chat line costs in time, against what the line's
// budget counts of it (ChatIcuBudget): its state saves and the UTF-16
// units it read, the message served in chunks as every long message is.
// BM_ChatIcuCost, one line on one message an iteration ("line"):
//   saves, few reads:
//   0 (x+)+[^xc](?!z) on 40 x's and a c, then " ok" up to 1,000 bytes
//   1 (?i)(a+)+\1b on 40 a's, then " ok" up to 1,000 bytes
//   2 (a+)+\1b on the same
//   reads, few saves:
//   3 \bbuy(?=[^!]*!) on "buy buy ... ! ok ok", 10,240 bytes
//   4 (?<=^|\s)buy(?=.*gold) on "buy buy ... gold", 10,240 bytes
//   5 (?<=\s)b(?=.*g)(?=.*o)(?=.*l)(?=.*d) on "b b ... gold", 10,240 bytes
//   both, on clean chat (no listed word) of 10,240 bytes:
//   6 \byou\b.*\bidiot\b
//   7 (?i)\b(?:you|u)\b.*\b(?:idiot|noob)\b
//   8 (?is)\bthe\b.*\bidiot\b
//   9 (?i)(?<![a-z])i(?=.*\bhate\b), on 5,000 bytes
//   10 (?m:^U+10000)|[^\x{10000}-\x{10FFFF}]+!U+0131|x on 1,450 x's (each
//      search reads to the end and gives every x back)
// Counters, a message: "saves" and "read" as the budget counted them,
// "blocked" 1 where it was spent, "counted_ms" what the budget charged.
// The costs of ChatIcuBudget are fitted to these: what a save costs on the
// save-heavy lines, what a unit read costs on the read-heavy ones.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace gx {
namespace {

std::string upTo(std::string start, const std::string& unit, const std::string& end, size_t bytes) {
  while (start.size() + unit.size() + end.size() <= bytes) start += unit;
  return start + end;
}

// English chat without "idiot", "noob" or "hate": words drawn at random,
// a few of them starting with "i" or "u".
std::string cleanChat(size_t bytes) {
  static const char* const kWords[] = {
      "the",  "you",   "and",   "have", "that", "for",  "with",  "this",  "what",   "are",    "just",  "like",
      "know", "get",   "good",  "time", "come", "team", "raid",  "boss",  "tank",   "heal",   "quest", "level",
      "join", "guild", "party", "ready", "wait", "lol",  "thanks", "anyone", "sure", "trade", "price", "map",
      "I",    "it",    "is",    "u"};
  std::mt19937 random(115);
  std::string text;
  for (;;) {
    const std::string word = kWords[random() % (sizeof kWords / sizeof kWords[0])];
    if (text.size() + word.size() + 1 > bytes) break;
    text += word + " ";
  }
  return text;
}

struct Case {
  std::string line;
  std::string message;
};

Case caseOf(int line) {
  const std::string manyX = upTo(std::string(40, 'x') + "c", " ok", "", 1000);
  const std::string manyA = upTo(std::string(40, 'a'), " ok", "", 1000);
  switch (line) {
    case 0: return {"(x+)+[^xc](?!z)", manyX};
    case 1: return {"(?i)(a+)+\\1b", manyA};
    case 2: return {"(a+)+\\1b", manyA};
    case 3: return {"\\bbuy(?=[^!]*!)", upTo("", "buy ", "! ok ok", 10240)};
    case 4: return {"(?<=^|\\s)buy(?=.*gold)", upTo("", "buy ", "gold", 10240)};
    case 5: return {"(?<=\\s)b(?=.*g)(?=.*o)(?=.*l)(?=.*d)", upTo("", "b ", " gold", 10240)};
    case 6: return {"\\byou\\b.*\\bidiot\\b", cleanChat(10240)};
    case 7: return {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)\\b", cleanChat(10240)};
    case 8: return {"(?is)\\bthe\\b.*\\bidiot\\b", cleanChat(10240)};
    case 9: return {"(?i)(?<![a-z])i(?=.*\\bhate\\b)", cleanChat(5000)};
    default: return {"(?m:^\xf0\x90\x80\x80)|[^\\x{10000}-\\x{10FFFF}]+!\xc4\xb1|x", std::string(1450, 'x')};
  }
}

void BM_ChatIcuCost(benchmark::State& state) {
  const Case c = caseOf(static_cast<int>(state.range(0)));
  UParseError where;
  UErrorCode status = U_ZERO_ERROR;
  const ChatExpression line = ChatExpression::whole(
      c.line, std::unique_ptr<icu::RegexPattern>(
                  icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(c.line), 0, where, status)));
  ChatMatcherCache matchers(1 << 20);
  double saves = 0, read = 0, blocked = 0, counted = 0;
  for (auto _ : state) {
    ChatText text(c.message);
    ChatIcuBudget budget;
    ChatSearch search(line, text, matchers, nullptr, &budget);
    ChatExpression::Span span;
    ChatExpression::Answer answer = ChatExpression::Answer::kMatch;
    for (size_t from = 0; from < c.message.size() && answer == ChatExpression::Answer::kMatch; from = span.second) {
      answer = search.next(from, span);
    }
    saves += static_cast<double>(budget.saves());
    read += static_cast<double>(budget.read());
    blocked += answer == ChatExpression::Answer::kUndecided;
    counted += static_cast<double>(budget.used()) / 1e9;
  }
  const auto perMessage = [&state](double sum) { return sum / static_cast<double>(state.iterations()); };
  state.counters["saves"] = perMessage(saves);
  state.counters["read"] = perMessage(read);
  state.counters["blocked"] = perMessage(blocked);
  state.counters["counted_ms"] = perMessage(counted);
}
BENCHMARK(BM_ChatIcuCost)->ArgName("line")->DenseRange(0, 10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
