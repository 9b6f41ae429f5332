// What masking costs with lines of many words and other alternatives
// among them, on ordinary chat rather than floods, through the filter's
// public interface only (so the same file measures any version of it).
// BM_ChatLineShape, at 2,000, 10,240 (the chat's longest) and 40,960
// characters ("line"):
//   0 sixteen unseen words and sixteen spaced-out words
//     (f.{0,10}r.{0,10}e.{0,10}e|g.{0,10}o.{0,10}l.{0,10}d|...), on English
//     chat that holds such words, some spaced out
//   1 sixteen unseen words and 30 x a[^b]{0,999}b (pairs of letters), on
//     the same chat
//   2 6,000 CJK words with 300 A.B among them (every twentieth entry), on
//     CJK chat that holds a listed word every 40 characters or so
// BM_ChatOrdinaryMessages: 3,000 distinct messages of 10 to 200
// characters, English and CJK, through 8 replace lines (those three, the
// sixteen words with s.*p.*a.*m, (sixteen CJK words).*丞, (sixteen
// words).*qq, sixteen words with a.*z|a, sixteen plain words) and 2 forbid
// lines (sixteen unseen words with s.*e.*c.*r.*e.*t; sixteen unseen CJK
// words with 丞.丞), one message an iteration.
// BM_ChatLoadOrdinaryLists: loading those lists.
// BM_ChatLoadShape: loading one list ("list"), split or as lines of its own
// ("apart": its words one line, each part or run of parts one line):
//   0 6,000 CJK words holding 1,000 A.B
//   1 sixteen words and 64 spaced-out four-letter words (a.{0,3}b.{0,3}c.{0,3}d)
//   2 20,000 words holding 3,000 short parts (s.x, d.ck, f[a4]g, ...)
//   3 128 spaced-out words, each among words
// BM_ChatAfterOneMessage: ordinary chat ("chars" 0: 1,000 messages of 10
// to 200 characters; 10,240: four messages that long) through one list
// ("list"), split or as lines of its own ("apart"), and after one crafted
// message ("crafted" 1: 3,000 random letters, for the CJK list 40,960
// random CJK characters) went through it first:
//   0 1,000 words holding 600 short parts (a.b, a.bc, a[b4]c, a.{0,2}b)
//   1 20,000 words holding 3,000 short parts (list 2 of BM_ChatLoadShape)
//   2 6,000 CJK words with 300 A.B among them (line 2 of BM_ChatLineShape)
//   3 sixteen words and 64 spaced-out four-letter words (list 1 above)
// BM_ChatIcuPartLine: a line whose other alternative only ICU reads, split
// ("whole" 0) and written so that it is matched whole by ICU ("whole" 1:
// its last word's last letter as a class, which leaves fifteen plain
// words), one message an iteration ("line"; 200 characters, a short
// message, only for line 2):
//   0 spam, fifteen unseen words and \bs.{0,1000}!, on "x spam!" then " so"
//     up to the size: ICU gives up on the longer ones
//   1 the same with {0,9000}
//   2 the sixteen listed words and \bbuy\b.*\bgold\b on English chat
//   3 line 0 on "spam! " up to the size: a word wins at every place where
//     the part matches
//   4 line 0 on "x spam! " then "spam s s s s s s s s " up to the size:
//     once a word has won over the part's match, each search for it ends
//     at the next "spam", past eight places of about 1,000 saves each; ICU
//     gives up on the longer ones
// BM_ChatRandomLetters: one message of random letters ("bytes" long,
// fresh each iteration) through a list of BM_ChatAfterOneMessage ("list"
// 0, 1, 3, or 4: 128 spaced-out words among words), split or with `\G`
// added so that ICU matches the line whole ("whole"); "stream" 0: twenty
// fresh ordinary messages go through first, untimed, each time; 1: the
// random messages come one after another.
// BM_ChatOrdinaryAfterRandomLetters: fresh ordinary messages of 10 to 200
// characters, the first "first" after 1,000 others and ("crafted" 1) one
// message of 3,000 random letters, or (2) one of 3,000 characters of
// ordinary chat, or (3) the same random letters through another filter of
// the same lists, through a new filter each iteration; counter
// "per_message" the time of one. After 3 the filter is in the state it has
// after 0, and what the messages cost more is what the work in between
// took from the caches, its own and the machine's other work meanwhile: 1
// beside 3 is what the random letters left in the filter itself.
// BM_ChatSpacedLines: "lines" lines of 128 spaced-out words among words
// (each its own words and parts), split or apart, on fresh ordinary English
// messages of 10 to 200 characters after 1,000 others.
// BM_ChatHostileText: one fresh message of "bytes" bytes of a kind
// ("kind", hostileText below) through a list of BM_ChatAfterOneMessage
// ("list" 0 or 3, or 4 as in BM_ChatRandomLetters), after twenty fresh
// ordinary messages each time ("stream" 0, untimed) or one after another
// (1).
// BM_ChatOrdinaryAfterFlood: "count" fresh ordinary messages of 10 to 200
// characters through a list of BM_ChatRandomLetters ("list"), after 1,000
// others ("after" 0), or after those, a flood and 100 more ("after" 1):
// "flood" messages of "letters" random letters, in a row, or each after
// two ordinary ones ("between" 1); a new filter each iteration. Counter
// "per_message" the time of one.
// Counter "masked": the asterisks in the first message (of all messages
// for the ordinary ones).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ChatListFolder.h"
#include "engine/platform/CChatFilter.h"

namespace gx {
namespace {

const char* const kCheng = "\xe4\xb8\x9e";

std::string han(unsigned n) {
  const unsigned c = 0x4E00 + n;
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

size_t characters(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first `count` characters of `text`.
std::string firstCharacters(const std::string& text, size_t count) {
  size_t end = 0;
  for (size_t seen = 0; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, end);
}

const std::vector<std::string> kListed = {"spam",  "scam", "fraud", "phish", "hack",   "cheat", "bots", "gold",
                                          "cheap", "buy",  "sell",  "free",  "winner", "cash",  "loan", "promo"};
const std::vector<std::string> kEnglish = {
    "the",  "you",   "and",   "have", "that", "for",  "with",  "this",  "what", "are",  "just",  "like",
    "know", "get",   "good",  "time", "come", "team", "raid",  "boss",  "tank", "heal", "quest", "level",
    "join", "guild", "party", "ready", "wait", "lol",  "thanks", "anyone", "sure", "trade", "price", "map"};

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : "|") + word;
  return out;
}

std::vector<std::string> unseenWords(const char* prefix) {
  std::vector<std::string> words;
  for (int i = 0; i < 16; ++i) words.push_back(prefix + std::to_string(10 + i) + "q");
  return words;
}

std::vector<std::string> unseenCjkWords() {
  std::vector<std::string> words;
  for (unsigned i = 0; i < 16; ++i) words.push_back(han(7000 + i) + han(7100 + i));
  return words;
}

std::vector<std::string> cjkWords() {
  std::vector<std::string> words;
  for (unsigned i = 0; i < 16; ++i) words.push_back(han(100 + 2 * i) + han(101 + 2 * i));
  return words;
}

// A listed word spaced out as a player writes it to pass a filter.
std::string spacedOut(const std::string& word, std::mt19937& random) {
  std::string out;
  for (char c : word) out += std::string(1, c) + (out.size() + 1 < 2 * word.size() ? std::string(random() % 3, ' ') : "");
  return out;
}

std::string spacedWords() {
  std::vector<std::string> parts;
  for (const std::string& word : kListed) {
    std::string part;
    for (size_t i = 0; i < word.size(); ++i) part += (i == 0 ? "" : ".{0,10}") + std::string(1, word[i]);
    parts.push_back(part);
  }
  return joined(parts);
}

std::string gaps() {
  std::vector<std::string> parts;
  for (int i = 0; i < 30; ++i) {
    const char first = static_cast<char>('a' + i % 26);
    const char last = static_cast<char>('a' + (i * 7 + 3) % 26);
    parts.push_back(std::string(1, first) + "[^" + last + "]{0,999}" + last);
  }
  return joined(parts);
}

// 6,000 words of two to four characters of the block's first 6,000, every
// twentieth entry an A.B of two of them instead.
std::vector<std::string> manyCjkWords() {
  std::mt19937 random(6000);
  std::vector<std::string> words;
  for (int i = 0; i < 6000; ++i) {
    std::string word;
    if (i % 20 == 19) {
      word = han(random() % 6000) + "." + han(random() % 6000);
    } else {
      for (unsigned n = 2 + random() % 3; n > 0; --n) word += han(random() % 6000);
    }
    words.push_back(word);
  }
  return words;
}

std::string line(int shape) {
  switch (shape) {
    case 0: return joined(unseenWords("w")) + "|" + spacedWords();
    case 1: return joined(unseenWords("w")) + "|" + gaps();
    case 2: return joined(manyCjkWords());
    case 3: return joined(kListed) + "|s.*p.*a.*m";
    case 4: return "(" + joined(cjkWords()) + ").*" + kCheng;
    case 5: return "(" + joined(kListed) + ").*qq";
    case 6: return joined(kListed) + "|a.*z|a";
    default: return joined(kListed);
  }
}

// English chat: common words, a listed one now and then, sometimes spaced
// out.
std::string englishChat(size_t count, std::mt19937& random) {
  std::string text;
  while (characters(text) < count) {
    const unsigned draw = random() % 40;
    if (draw == 0) {
      text += spacedOut(kListed[random() % kListed.size()], random);
    } else if (draw < 3) {
      text += kListed[random() % kListed.size()];
    } else {
      text += kEnglish[random() % kEnglish.size()];
    }
    text += random() % 8 == 0 ? ", " : " ";
  }
  return text;
}

// CJK chat: characters of the block's first 6,000, common ones more often,
// and a listed word now and then.
std::string cjkChat(size_t count, std::mt19937& random, const std::vector<std::string>& listed) {
  std::string text;
  size_t written = 0;
  while (written < count) {
    if (random() % 40 == 0) {
      const std::string& word = listed[random() % listed.size()];
      if (word.find('.') == std::string::npos) {
        text += word;
        written += characters(word);
        continue;
      }
    }
    const unsigned common = random() % 4 != 0;
    text += han(common ? random() % 500 : random() % 6000);
    ++written;
  }
  return text;
}

std::string forbidLines() {
  return joined(unseenWords("v")) + "|s.*e.*c.*r.*e.*t\n" + joined(unseenCjkWords()) + "|" + kCheng + "." + kCheng +
         "\n";
}

double asterisks(const std::string& text) {
  double count = 0;
  for (char c : text) count += c == '*';
  return count;
}

void BM_ChatLineShape(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  ChatListFolder folder("", line(shape) + "\n");
  CChatFilter filter;
  const std::vector<std::string> cjk = manyCjkWords();
  std::vector<std::string> messages;
  for (unsigned seed = 0; seed < 4; ++seed) {
    std::mt19937 random(seed);
    const auto count = static_cast<size_t>(state.range(1));
    messages.push_back(shape == 2 ? cjkChat(count, random, cjk) : englishChat(count, random));
  }
  const double masked = asterisks(filter.filter(messages.front()));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
}
BENCHMARK(BM_ChatLineShape)
    ->ArgNames({"line", "chars"})
    ->ArgsProduct({{0, 1, 2}, {2000, 10240, 40960}})
    ->Unit(benchmark::kMillisecond);

void BM_ChatOrdinaryMessages(benchmark::State& state) {
  std::string replace;
  for (int shape = 0; shape < 8; ++shape) replace += line(shape) + "\n";
  ChatListFolder folder(forbidLines(), replace);
  CChatFilter filter;
  std::mt19937 random(3000);
  std::vector<std::string> listedCjk = cjkWords();
  const std::vector<std::string> many = manyCjkWords();
  listedCjk.insert(listedCjk.end(), many.begin(), many.begin() + 200);
  std::vector<std::string> messages;
  for (int i = 0; i < 3000; ++i) {
    const size_t count = 10 + random() % 191;
    std::string message = random() % 3 == 0 ? cjkChat(count, random, listedCjk) : englishChat(count, random);
    messages.push_back(firstCharacters(message, count));
  }
  double masked = 0;
  for (const std::string& message : messages) masked += asterisks(filter.filter(message));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
}
BENCHMARK(BM_ChatOrdinaryMessages)->Unit(benchmark::kMillisecond);

// What loading the lists of BM_ChatOrdinaryMessages costs: the filter made
// anew each iteration.
void BM_ChatLoadOrdinaryLists(benchmark::State& state) {
  std::string replace;
  for (int shape = 0; shape < 8; ++shape) replace += line(shape) + "\n";
  ChatListFolder folder(forbidLines(), replace);
  for (auto _ : state) {
    CChatFilter filter;
    benchmark::DoNotOptimize(filter.replaceCount());
  }
}
BENCHMARK(BM_ChatLoadOrdinaryLists)->Unit(benchmark::kMillisecond)->Iterations(3);

// The words and the parts of a list of BM_ChatLoadShape, in the line's
// order: `parts[i]` stands after `words[i]` when not empty.
struct LoadList {
  std::vector<std::string> words;
  std::vector<std::string> parts;
};

LoadList loadList(int list) {
  std::mt19937 random(static_cast<unsigned>(list));
  const auto letter = [&random] { return std::string(1, static_cast<char>('a' + random() % 26)); };
  LoadList out;
  const auto add = [&out](std::string word, std::string part) {
    out.words.push_back(std::move(word));
    out.parts.push_back(std::move(part));
  };
  switch (list) {
    case 0:
      for (int i = 0; i < 6000; ++i) {
        std::string word;
        for (unsigned n = 2 + random() % 3; n > 0; --n) word += han(random() % 6000);
        add(word, i % 6 == 5 ? han(random() % 6000) + "." + han(random() % 6000) : "");
      }
      break;
    case 1:
      for (int i = 0; i < 16; ++i) add(unseenWords("w")[static_cast<size_t>(i)], "");
      for (int i = 0; i < 64; ++i) {
        std::string part;
        for (int k = 0; k < 4; ++k) part += (k == 0 ? "" : ".{0,3}") + letter();
        out.parts.back() += (out.parts.back().empty() ? "" : "|") + part;
      }
      break;
    case 2:
    case 4: {
      const char* const shapes[] = {"%s.%s", "%s.%s%s", "%s[%s4]%s", "%s.{0,2}%s"};
      for (int i = 0; i < (list == 2 ? 20000 : 1000); ++i) {
        std::string part;
        if (list == 2 ? i % 20 == 3 || i % 20 == 13 || i % 20 == 17 : i % 5 < 3) {
          char text[64];
          const std::string a = letter(), b = letter(), c = letter();
          std::snprintf(text, sizeof text, shapes[random() % 4], a.c_str(), b.c_str(), c.c_str());
          part = text;
        }
        add(letter() + letter() + letter() + letter() + std::to_string(i), part);
      }
      break;
    }
    case 5:
      for (const std::string& word : manyCjkWords()) {
        if (word.find('.') == std::string::npos) {
          add(word, "");
        } else {
          out.parts.back() += (out.parts.back().empty() ? "" : "|") + word;
        }
      }
      break;
    default:
      for (int i = 0; i < 128; ++i) {
        std::string part;
        for (int k = 0; k < 5; ++k) part += (k == 0 ? "" : ".{0,3}") + letter();
        add("word" + std::to_string(i), part);
      }
      break;
  }
  return out;
}

// A list of BM_ChatLoadShape as one line, or `apart`: its words one line,
// each part or run of parts one line.
std::string listText(const LoadList& list, bool apart) {
  std::string text;
  if (!apart) {
    for (size_t i = 0; i < list.words.size(); ++i) {
      text += (i == 0 ? "" : "|") + list.words[i] + (list.parts[i].empty() ? "" : "|" + list.parts[i]);
    }
  } else {
    text = joined(list.words);
    for (const std::string& part : list.parts) text += part.empty() ? "" : "\n" + part;
  }
  return text + "\n";
}

void BM_ChatLoadShape(benchmark::State& state) {
  ChatListFolder folder("", listText(loadList(static_cast<int>(state.range(0))), state.range(1) != 0));
  for (auto _ : state) {
    CChatFilter filter;
    benchmark::DoNotOptimize(filter.replaceCount());
  }
}
BENCHMARK(BM_ChatLoadShape)
    ->ArgNames({"list", "apart"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ChatAfterOneMessage(benchmark::State& state) {
  const int list = static_cast<int>(state.range(0));
  static constexpr int kLoadList[] = {4, 2, 5, 1};
  ChatListFolder folder("", listText(loadList(kLoadList[list]), state.range(1) != 0));
  CChatFilter filter;
  const bool cjk = list == 2;
  const std::vector<std::string> listed = manyCjkWords();
  std::mt19937 random(static_cast<unsigned>(list));
  if (state.range(2) != 0) {
    std::mt19937 craft(99);
    std::string crafted;
    if (cjk) {
      for (int i = 0; i < 40960; ++i) crafted += han(craft() % 20000);
    } else {
      for (int i = 0; i < 3000; ++i) crafted += static_cast<char>('a' + craft() % 26);
    }
    benchmark::DoNotOptimize(filter.filter(crafted));
  }
  const auto chars = static_cast<size_t>(state.range(3));
  std::vector<std::string> messages;
  for (int i = 0; i < (chars == 0 ? 1000 : 4); ++i) {
    const size_t count = chars == 0 ? 10 + random() % 191 : chars;
    messages.push_back(firstCharacters(cjk ? cjkChat(count, random, listed) : englishChat(count, random), count));
  }
  double masked = 0;
  for (const std::string& message : messages) masked += asterisks(filter.filter(message));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
}
BENCHMARK(BM_ChatAfterOneMessage)
    ->ArgNames({"list", "apart", "crafted", "chars"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}, {0, 1}, {0, 10240}})
    ->Unit(benchmark::kMicrosecond);

// The line of BM_ChatIcuPartLine, split or whole.
std::string icuPartLine(int shape, bool whole) {
  std::vector<std::string> words = shape == 2 ? kListed : unseenWords("w");
  if (shape != 2) {
    words.pop_back();
    words.insert(words.begin(), "spam");
  }
  if (whole) words.back().insert(words.back().size() - 1, "[").push_back(']');
  const char* part = shape == 1 ? "\\bs.{0,9000}!" : shape == 2 ? "\\bbuy\\b.*\\bgold\\b" : "\\bs.{0,1000}!";
  return joined(words) + "|" + part;
}

std::string repeatedUpTo(std::string text, const std::string& unit, size_t count) {
  while (characters(text) + unit.size() <= count) text += unit;
  return text;
}

void BM_ChatIcuPartLine(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  ChatListFolder folder("", icuPartLine(shape, state.range(1) != 0) + "\n");
  CChatFilter filter;
  const auto count = static_cast<size_t>(state.range(2));
  std::vector<std::string> messages;
  for (unsigned seed = 0; seed < 4; ++seed) {
    std::mt19937 random(seed);
    messages.push_back(shape == 2   ? englishChat(count, random)
                       : shape == 3 ? repeatedUpTo("", "spam! ", count)
                       : shape == 4 ? repeatedUpTo("x spam! ", "spam s s s s s s s s ", count)
                                    : repeatedUpTo("x spam!", " so", count));
  }
  const double masked = asterisks(filter.filter(messages.front()));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
}
BENCHMARK(BM_ChatIcuPartLine)
    ->ArgNames({"line", "whole", "chars"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {2000, 10240, 40960}})
    ->Args({2, 0, 200})
    ->Args({2, 1, 200})
    ->Unit(benchmark::kMillisecond);

// List 3 of BM_ChatAfterOneMessage, whose random letters make a state at
// nearly every byte, is list 4 here: 128 spaced-out words among words.
int randomLettersList(int list) {
  static constexpr int kLoadList[] = {4, 2, 5, 1, 3};
  return kLoadList[list];
}

std::string randomLetters(size_t bytes, std::mt19937& random) {
  std::string text;
  for (size_t i = 0; i < bytes; ++i) text += static_cast<char>('a' + random() % 26);
  return text;
}

// One message an iteration through a filter of the lists in place (made
// by `make` from the filter's own random numbers, seeded `seed`), after
// 1,000 English messages, and, unless it is a stream of such messages,
// after 20 more before each; only that message is timed.
template <class Make>
void timeEachAfterChat(benchmark::State& state, unsigned seed, bool stream, Make make) {
  CChatFilter filter;
  std::mt19937 random(seed);
  const auto english = [&random] { return firstCharacters(englishChat(200, random), 10 + random() % 191); };
  for (int i = 0; i < 1000; ++i) filter.filter(english());
  for (auto _ : state) {
    state.PauseTiming();
    if (!stream) {
      for (int i = 0; i < 20; ++i) filter.filter(english());
    }
    const std::string message = make(random);
    state.ResumeTiming();
    benchmark::DoNotOptimize(filter.filter(message));
  }
}

// The time of each of the `messages` an iteration times, as a counter.
void perMessage(benchmark::State& state, size_t messages) {
  state.counters["per_message"] = benchmark::Counter(
      static_cast<double>(messages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ChatRandomLetters(benchmark::State& state) {
  std::string text = listText(loadList(randomLettersList(static_cast<int>(state.range(0)))), false);
  if (state.range(1) != 0) text.insert(text.size() - 1, "|\\Gzzqzzq");
  ChatListFolder folder("", text);
  const auto bytes = static_cast<size_t>(state.range(2));
  timeEachAfterChat(state, 7, state.range(3) != 0,
                    [bytes](std::mt19937& random) { return randomLetters(bytes, random); });
}
BENCHMARK(BM_ChatRandomLetters)
    ->ArgNames({"list", "whole", "bytes", "stream"})
    ->ArgsProduct({{0, 1, 3, 4}, {0}, {200, 1000, 3000, 10240}, {0, 1}})
    ->ArgsProduct({{0, 1, 3, 4}, {1}, {200, 10240}, {1}})
    ->Unit(benchmark::kMillisecond);

void BM_ChatOrdinaryAfterRandomLetters(benchmark::State& state) {
  ChatListFolder folder("", listText(loadList(randomLettersList(static_cast<int>(state.range(0)))), false));
  const int64_t crafted = state.range(1);
  const auto first = static_cast<size_t>(state.range(2));
  std::mt19937 random(11);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> messages;
    for (size_t i = 0; i < 1000 + first; ++i) {
      messages.push_back(firstCharacters(englishChat(200, random), 10 + random() % 191));
    }
    {
      CChatFilter filter;
      std::optional<CChatFilter> other;
      if (crafted == 3) other.emplace();
      for (size_t i = 0; i < 1000; ++i) filter.filter(messages[i]);
      if (crafted == 1) filter.filter(randomLetters(3000, random));
      if (crafted == 2) filter.filter(firstCharacters(englishChat(3000, random), 3000));
      if (crafted == 3) other->filter(randomLetters(3000, random));
      state.ResumeTiming();
      for (size_t i = 1000; i < messages.size(); ++i) benchmark::DoNotOptimize(filter.filter(messages[i]));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  perMessage(state, first);
}
BENCHMARK(BM_ChatOrdinaryAfterRandomLetters)
    ->ArgNames({"list", "crafted", "first"})
    ->ArgsProduct({{0, 1, 3, 4}, {0, 1, 2, 3}, {5, 100}})
    ->Iterations(12)
    ->Unit(benchmark::kMicrosecond);

// 128 spaced-out words (five letters, `.{0,3}` between), each among words,
// drawn from `seed`.
LoadList spacedLineList(unsigned seed) {
  std::mt19937 random(1000 + seed);
  LoadList out;
  for (int i = 0; i < 128; ++i) {
    std::string part;
    for (int k = 0; k < 5; ++k) part += (k == 0 ? "" : ".{0,3}") + std::string(1, static_cast<char>('a' + random() % 26));
    out.words.push_back("word" + std::to_string(seed) + "x" + std::to_string(i));
    out.parts.push_back(part);
  }
  return out;
}

void BM_ChatSpacedLines(benchmark::State& state) {
  std::string text;
  for (unsigned line = 0; line < static_cast<unsigned>(state.range(0)); ++line) {
    text += listText(spacedLineList(line), state.range(1) != 0);
  }
  ChatListFolder folder("", text);
  CChatFilter filter;
  std::mt19937 random(13);
  for (int i = 0; i < 1000; ++i) filter.filter(firstCharacters(englishChat(200, random), 10 + random() % 191));
  std::vector<std::string> messages;
  for (int i = 0; i < 5000; ++i) messages.push_back(firstCharacters(englishChat(200, random), 10 + random() % 191));
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
}
BENCHMARK(BM_ChatSpacedLines)
    ->ArgNames({"lines", "apart"})
    ->ArgsProduct({{8, 30}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A message of `bytes` bytes (at most, whole characters) of one kind of
// text that no list expects, `words` the list's words:
//   0 random letters       1 mixed case              2 digits
//   3 letters and digits   4 CJK                     5 emoji
//   6 one letter repeated  7 two letters alternating 8 a short run repeated
//   9 the list's words glued  10 near-miss words (a letter of each changed)
//   11 spaced letters      12 letters and punctuation
std::string hostileText(int kind, size_t bytes, const std::vector<std::string>& words, std::mt19937& random) {
  static const std::string kMixed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static const std::string kAlnum = "abcdefghijklmnopqrstuvwxyz0123456789";
  static const std::string kPunct = "abcdefghijklmnopqrstuvwxyz.,;:!?'\"-()*&%$#@";
  const auto from = [&random](const std::string& set) { return set[random() % set.size()]; };
  const char a = static_cast<char>('a' + random() % 26);
  const char b = static_cast<char>('a' + (a - 'a' + 1 + random() % 25) % 26);
  const std::string run = randomLetters(3 + random() % 5, random);
  std::string text;
  while (text.size() < bytes) {
    switch (kind) {
      case 0: text += static_cast<char>('a' + random() % 26); break;
      case 1: text += from(kMixed); break;
      case 2: text += static_cast<char>('0' + random() % 10); break;
      case 3: text += from(kAlnum); break;
      case 4: text += han(random() % 20000); break;
      case 5: {
        const unsigned c = 0x1F300 + random() % 0x300;
        text += {static_cast<char>(0xF0), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
                 static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        break;
      }
      case 6: text += a; break;
      case 7: text += text.size() % 2 == 0 ? a : b; break;
      case 8: text += run; break;
      case 9: text += words[random() % words.size()]; break;
      case 10: {
        std::string word = words[random() % words.size()];
        word[random() % word.size()] = static_cast<char>('a' + random() % 26);
        text += word + " ";
        break;
      }
      case 11: text += std::string(1, static_cast<char>('a' + random() % 26)) + " "; break;
      default: text += from(kPunct); break;
    }
  }
  return firstCharacters(text.substr(0, bytes), bytes);
}

void BM_ChatHostileText(benchmark::State& state) {
  const LoadList list = loadList(randomLettersList(static_cast<int>(state.range(0))));
  ChatListFolder folder("", listText(list, false));
  const int kind = static_cast<int>(state.range(1));
  const auto bytes = static_cast<size_t>(state.range(2));
  timeEachAfterChat(state, 17, state.range(3) != 0,
                    [&](std::mt19937& random) { return hostileText(kind, bytes, list.words, random); });
}
BENCHMARK(BM_ChatHostileText)
    ->ArgNames({"list", "kind", "bytes", "stream"})
    ->ArgsProduct({{0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1000}, {0}})
    ->ArgsProduct({{3}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {200}, {0}})
    ->Args({0, 1, 3000, 0})
    ->Args({0, 1, 1000, 1})
    ->Args({4, 0, 1000, 0})
    ->Unit(benchmark::kMillisecond);

void BM_ChatOrdinaryAfterFlood(benchmark::State& state) {
  ChatListFolder folder("", listText(loadList(randomLettersList(static_cast<int>(state.range(0)))), false));
  const auto flood = static_cast<size_t>(state.range(1));
  const auto letters = static_cast<size_t>(state.range(2));
  const bool between = state.range(3) != 0;
  const bool after = state.range(4) != 0;
  const auto count = static_cast<size_t>(state.range(5));
  std::mt19937 random(19);
  const auto ordinary = [&random] { return firstCharacters(englishChat(200, random), 10 + random() % 191); };
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> messages;
    for (size_t i = 0; i < count; ++i) messages.push_back(ordinary());
    {
      CChatFilter filter;
      for (int i = 0; i < 1000; ++i) filter.filter(ordinary());
      if (after) {
        for (size_t i = 0; i < flood; ++i) {
          for (int k = between ? 2 : 0; k > 0; --k) filter.filter(ordinary());
          filter.filter(randomLetters(letters, random));
        }
        for (int i = 0; i < 100; ++i) filter.filter(ordinary());
      }
      state.ResumeTiming();
      for (const std::string& message : messages) benchmark::DoNotOptimize(filter.filter(message));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  perMessage(state, count);
}
BENCHMARK(BM_ChatOrdinaryAfterFlood)
    ->ArgNames({"list", "flood", "letters", "between", "after", "count"})
    ->ArgsProduct({{1}, {100}, {100}, {0}, {0, 1}, {10000}})
    ->ArgsProduct({{1}, {300}, {200}, {0, 1}, {1}, {10000}})
    ->ArgsProduct({{0, 3, 4}, {100}, {100}, {0}, {0, 1}, {2000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
