#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "ChatFilterFixture.h"
#include "ChatIcuReference.h"

namespace gx {
namespace {

using test::hanCharacter;
using test::charactersOf;
using test::sixteenWords;
using test::spamAndUnseen;

class ChatLongTextTest : public test::ChatFilterFixture {};

// Manual-like English: sentences of 6 to 24 words drawn from the words
// such a text uses most, "the" about one word in fifteen, commas, capitals
// at each sentence's start, up to `characters`.
std::string proseOf(size_t characters, unsigned seed) {
  static const std::vector<std::string> words = {
      "of",      "and",   "to",     "a",       "in",     "is",     "it",      "that",   "for",    "you",
      "with",    "as",    "on",     "be",      "this",   "are",    "by",      "not",    "or",     "from",
      "at",      "which", "can",    "an",      "if",     "will",   "your",    "all",    "use",    "when",
      "any",     "may",   "must",   "each",    "file",   "game",   "program", "work",   "copy",   "code",
      "other",   "such",  "under",  "terms",   "source", "version", "rights", "player", "screen", "level",
      "these",   "those", "whether", "without", "notice", "party",  "covered", "means",  "section", "there",
      "its",     "so",    "I",      "we",      "they",   "one",    "more",    "also",   "into",   "only"};
  std::mt19937 random(seed);
  std::string text;
  while (charactersOf(text) < characters) {
    const int length = 6 + static_cast<int>(random() % 19);
    for (int i = 0; i < length; ++i) {
      std::string word = random() % 15 == 0 ? "the" : words[random() % words.size()];
      if (i == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      text += word;
      text += i + 1 == length ? ". " : random() % 9 == 0 ? ", " : " ";
    }
  }
  return text;
}

// Chat of `others` with `key` every `every` words, up to `characters`.
std::string chatWithEvery(const std::string& key, int every, const std::vector<std::string>& others,
                          size_t characters, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  for (int word = 1; charactersOf(text) < characters; ++word) {
    text += (word % every == 0 ? key : others[random() % others.size()]) + " ";
  }
  return text;
}

const std::vector<std::string> kChatWords = {"so",   "see",  "she",  "said", "some", "stop",  "sure", "still",
                                             "say",  "hello", "and", "are",  "what", "this",  "that", "with",
                                             "have", "just", "like", "game", "play", "now",   "win",  "good",
                                             "nice", "lol",  "yes",  "okay", "next", "round", "again", "soon"};

// CJK words and emoji, as chat in those scripts holds them.
std::vector<std::string> cjkAndEmoji() {
  std::vector<std::string> words;
  for (unsigned i = 0; i < 30; ++i) words.push_back(hanCharacter(300 + i) + hanCharacter(700 + i % 11));
  for (const char* emoji : {"\xf0\x9f\x98\x80", "\xf0\x9f\x91\x8d", "\xe2\x9d\xa4\xef\xb8\x8f", "\xf0\x9f\x8e\xae"}) {
    words.push_back(emoji);
  }
  return words;
}

// Lines that, from every place where their first word stands, read to the
// message's end and back over it, with a look-behind, (?s) or a look-ahead
// beside their word boundaries; split behind sixteen words with a
// look-behind alternative; and one that a grapheme before its last
// boundary makes ICU ask on the whole string too once it reaches the end.
// Clean prose and chat of 2,000 and 10,240 characters, with the line's
// first word every 7 to 40 words and in manual-like prose, in English and
// in CJK and emoji chat, wherever ICU alone on the whole string decides it
// within half of its own limit, is delivered unchanged by each line, as a
// replace line; as a forbid line (the same search) on the prose and on
// every text of 2,000 characters.
TEST_F(ChatLongTextTest, CleanProseAndChatAreDeliveredWhereIcuAloneNeedsHalfItsLimit) {
  const struct {
    std::string line;
    std::string key;  // the word that starts the line's costly search
  } lines[] = {
      {"(?is)\\bthe\\b.*\\bidiot\\b", "the"},
      {"(?s)\\byou\\b.*\\bidiot\\b", "you"},
      {"(?<!\\w)you\\b.*\\bidiot\\b", "you"},
      {"(?i)(?<![a-z])(?:you|u)\\b.*\\b(?:idiot|noob)\\b", "you"},
      {"(?i)(?<![a-z])i(?=.*\\bhate\\b)", "i"},
      {"(?<=^|\\s)ass|\\byou\\b.*\\bidiot\\b", "you"},
      {sixteenWords(spamAndUnseen(), false) + "|(?<=^|\\s)ass|(?is)\\bthe\\b.*\\bidiot\\b", "the"},
      {"(?is)\\bthe\\b.*\\bidiot\\X?\\b", "the"},
  };
  for (const auto& l : lines) {
    SCOPED_TRACE(l.line);
    auto replacing = load({{"forbid_re.txt", ""}, {"replace_re.txt", l.line + "\n"}});
    auto forbidding = load({{"forbid_re.txt", l.line + "\n"}, {"replace_re.txt", ""}});
    for (const size_t characters : {size_t{2000}, size_t{10240}}) {
      std::vector<std::string> texts = {proseOf(characters, 1)};
      for (const int every : {7, 15, 40}) texts.push_back(chatWithEvery(l.key, every, kChatWords, characters, every));
      texts.push_back(chatWithEvery(l.key, 15, cjkAndEmoji(), characters, 15));
      if (characters == 2000) {
        texts.push_back(proseOf(characters, 2));
        for (const int every : {7, 40}) texts.push_back(chatWithEvery(l.key, every, cjkAndEmoji(), characters, every));
      }
      for (const std::string& text : texts) {
        SCOPED_TRACE(std::to_string(characters) + " characters: " + text.substr(0, 60));
        if (test::icuMaskedAloneWithinHalf(l.line, text) != text) continue;
        EXPECT_EQ(replacing->filter(text), text);
        if (characters == 2000 || &text == &texts.front()) EXPECT_EQ(forbidding->filter(text), text);
      }
    }
  }
}

}  // namespace
}  // namespace gx
