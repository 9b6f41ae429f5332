// What masking costs with one line of sixteen words and another alternative
// among them, on messages full of the words, at 2,000, 10,240 (the chat's
// longest) and 40,960 characters: the cost must grow with the message and
// no faster. Lines ("line"):
//   0 spam|scam|...|promo|s.*p.*a.*m on "spam " flooded
//   1 the same on "buy cheap gold spam now " repeated
//   2 sixteen CJK words (two end in 中) and 中.*文, on those words and two
//     other characters with 文 at the end
//   3 (sixteen CJK words).*丞 on messages with a listed word every 8
//     characters and no 丞
//   4 the same as a forbid line
//   5 (sixteen Latin words).*qq, a listed word every 8 characters, no qq
//   6 line 0 with fifteen words (its last as prom[o]), matched whole
//   7 line 1's words with \bs.*m after them, which ICU alone reads, on
//     line 1's messages
//   8 line 7 with fifteen words, matched whole by ICU
//   9 line 7 on messages of CJK characters, none listed
//  10 line 8 on those messages
//  11 line 0's words with a.*z|a after them on "a " repeated: each "a"
//     wins by the second way, and the matcher, finding where it ends,
//     reads on to the text's end while the first way is alive
//  12 line 11 with fifteen words, matched whole
//  13 line 0's words with \bs.*m\b after them, which ICU alone reads, on
//     "hi spam " then chat with no word ending in m: once "spam" won over
//     the part's match, the part is asked at each place
//  14 line 13 with fifteen words, matched whole
//  15 (sixteen Latin words).*qq\b, a tail only ICU reads, on chat with a
//     listed word in three
//  16 line 15 with fifteen words, matched whole
//  17 (sixteen CJK words).*丞$ on CJK chat with a listed word in three
//  18 line 17 with fifteen words, matched whole
//  19 \b(?:a.*.*z)?? as a forbid line, on chat with many words starting
//     with "a" and no z: at each empty match ICU looks for one that takes
//     text, where the lazy way's other way is dear
// Counters "masked": the asterisks in the first message; "blocked": whether
// it came back empty.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "ChatListFolder.h"
#include "engine/platform/CChatFilter.h"

namespace gx {
namespace {

const char* const kZhong = "\xe4\xb8\xad";
const char* const kWen = "\xe6\x96\x87";
const char* const kCheng = "\xe4\xb8\x9e";

std::string han(unsigned n) {
  const unsigned c = 0x4E00 + n;
  return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
          static_cast<char>(0x80 | (c & 0x3F))};
}

const std::vector<std::string> kLatin = {"spam",  "scam", "fraud", "phish", "hack",   "cheat", "bots", "gold",
                                         "cheap", "buy",  "sell",  "free",  "winner", "cash",  "loan", "promo"};

std::vector<std::string> cjkWords() {
  std::vector<std::string> words;
  for (unsigned i = 0; i < 16; ++i) words.push_back(han(100 + 2 * i) + (i < 2 ? kZhong : han(101 + 2 * i)));
  return words;
}

// The words as one alternation; `fifteen`: the last one's last character
// as a class, which leaves fifteen plain words.
std::string alternation(const std::vector<std::string>& words, bool fifteen) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (fifteen && i + 1 == words.size()) {
      size_t last = word.size() - 1;
      while ((static_cast<unsigned char>(word[last]) & 0xC0) == 0x80) --last;
      word = word.substr(0, last) + "[" + word.substr(last) + "]";
    }
    out += (i == 0 ? "" : "|") + word;
  }
  return out;
}

const std::vector<std::string> kChat = {"so",   "see",  "she",  "said", "some", "stop", "sure", "still", "say",
                                        "hello", "the", "and",  "you",  "are",  "what", "this", "that",  "with",
                                        "have", "just", "like", "game", "play", "now",  "win",  "good",  "nice",
                                        "lol",  "yes",  "okay", "next", "round", "again", "soon"};
const std::vector<std::string> kAChat = {"and", "are", "any", "apple", "also", "again", "the", "you", "so", "now"};

std::vector<std::string> cjkChat() {
  std::vector<std::string> chat;
  for (unsigned i = 0; i < 40; ++i) chat.push_back(han(400 + i) + han(500 + i % 7));
  return chat;
}

std::string line(int shape) {
  switch (shape) {
    case 13: return alternation(kLatin, false) + "|\\bs.*m\\b";
    case 14: return alternation(kLatin, true) + "|\\bs.*m\\b";
    case 15: return "(" + alternation(kLatin, false) + ").*qq\\b";
    case 16: return "(" + alternation(kLatin, true) + ").*qq\\b";
    case 17: return "(" + alternation(cjkWords(), false) + ").*" + kCheng + "$";
    case 18: return "(" + alternation(cjkWords(), true) + ").*" + kCheng + "$";
    case 19: return "\\b(?:a.*.*z)??";
    case 0: case 1: return alternation(kLatin, false) + "|s.*p.*a.*m";
    case 2: return alternation(cjkWords(), false) + "|" + kZhong + ".*" + kWen;
    case 3: case 4: return "(" + alternation(cjkWords(), false) + ").*" + kCheng;
    case 5: return "(" + alternation(kLatin, false) + ").*qq";
    case 6: return alternation(kLatin, true) + "|s.*p.*a.*m";
    case 7: case 9: return alternation(kLatin, false) + "|\\bs.*m";
    case 11: return alternation(kLatin, false) + "|a.*z|a";
    case 12: return alternation(kLatin, true) + "|a.*z|a";
    default: return alternation(kLatin, true) + "|\\bs.*m";
  }
}

// A message of `characters` characters for the line's shape; `seed` draws
// the words and characters of the random ones.
std::string message(int shape, int64_t characters, unsigned seed) {
  std::mt19937 random(seed);
  const std::vector<std::string> cjk = cjkWords();
  std::string text;
  int64_t count = 0;
  auto add = [&](const std::string& piece, int64_t pieceCharacters) {
    text += piece;
    count += pieceCharacters;
  };
  // Chat words with a space after each, every `listedEvery` words (0:
  // never) one of `listed` instead.
  auto chat = [&](const std::vector<std::string>& words, const std::vector<std::string>& listed, int listedEvery,
                  int64_t wordCharacters) {
    for (int word = 1; count < characters; ++word) {
      const bool isListed = listedEvery > 0 && word % listedEvery == 0;
      const std::string& piece = isListed ? listed[random() % listed.size()] : words[random() % words.size()];
      add(piece + " ", wordCharacters > 0 ? wordCharacters + 1 : static_cast<int64_t>(piece.size()) + 1);
    }
  };
  switch (shape) {
    case 13: case 14: add("hi spam ", 8); chat(kChat, kLatin, 0, 0); return text;
    case 15: case 16: chat(kChat, kLatin, 3, 0); return text;
    case 17: case 18: chat(cjkChat(), cjk, 3, 2); return text;
    case 19: chat(kAChat, kAChat, 0, 0); return text;
    default: break;
  }
  while (count < characters) {
    switch (shape) {
      case 0: case 6: add("spam ", 5); break;
      case 1: case 7: case 8: add("buy cheap gold spam now ", 24); break;
      case 2:
        if (random() % 2) {
          add(cjk[random() % 16], 2);
        } else {
          add(han(300 + random() % 2), 1);
        }
        break;
      case 9: case 10: add(han(400 + random() % 600), 1); break;
      case 11: case 12: add("a ", 2); break;
      case 3: case 4:
        add(cjk[random() % 16], 2);
        for (int i = 0; i < 6; ++i) add(han(400 + random() % 6), 1);
        break;
      default:
        add((kLatin[random() % 16] + " xyzvw").substr(0, 8), 8);
        break;
    }
  }
  if (shape == 2) text += kWen;
  return text;
}

void BM_ChatFilterSixteenWords(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const std::string expression = line(shape) + "\n";
  const bool forbid = shape == 4 || shape == 19;
  ChatListFolder folder(forbid ? expression : "", forbid ? "" : expression);
  CChatFilter filter;
  std::vector<std::string> messages;
  for (unsigned seed = 0; seed < 4; ++seed) messages.push_back(message(shape, state.range(1), seed));
  const std::string first = filter.filter(messages.front());
  double masked = 0;
  for (char c : first) masked += c == '*';
  size_t next = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.filter(messages[next++ % messages.size()]));
  state.counters["masked"] = masked;
  state.counters["blocked"] = first.empty();
}
BENCHMARK(BM_ChatFilterSixteenWords)
    ->ArgNames({"line", "chars"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {2000, 10240, 40960}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gx
