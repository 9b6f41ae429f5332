#include "engine/platform/ChatIcuEndCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ChatIcuReference.h"
#include "ChatIcuTwoPaths.h"

namespace gx {
namespace {

// Chat of 300 characters, then `end`: a message read in chunks.
std::string chatThenEnd(const std::string& end) {
  std::string chat;
  while (chat.size() < 300) chat += "so you said the game is nice ";
  return chat + end;
}

// Where a line's words stand at a message's end: each word with each
// ending (a plural, a word family's) and each character after it (none,
// punctuation, a space, a combining mark, a joiner, an emoji, a letter, a
// line break).
std::vector<std::string> endsOf(const std::vector<std::string>& words) {
  const char* const endings[] = {"", "s", "es", "ing", "ed", "d", "z", "1"};
  const char* const after[] = {"", "!", " ", "\xcc\x81", "\xe2\x80\x8d", "\xf0\x9f\x98\x80", "a", "\n"};
  std::vector<std::string> ends;
  for (const std::string& word : words) {
    for (const char* ending : endings) {
      for (const char* last : after) ends.push_back(" " + word + ending + last);
    }
  }
  return ends;
}

// The lines lists write most (plurals, word families, a word after
// another): ICU answers them alike reading a message in chunks and
// holding it whole, wherever their words stand at its end, so no second
// look is taken for them.
TEST(ChatIcuEndCheckTest, ListLinesAnswerAlikeOnBothPathsAndAreNotPicked) {
  const struct {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"(?i)\\bidiots?\\b", {"idiot", "IDIOT"}},
      {"(?i)\\bnoobs?\\b", {"noob"}},
      {"(?i)\\bfuck(?:ing|er|ed)?\\b", {"fuck", "fucker"}},
      {"(?i)\\bshit\\w*\\b", {"shit"}},
      {"(?i)\\bn[i1]gg\\w*\\b", {"nigg", "n1gg"}},
      {"(?i)\\bi\\b(?=.*\\bhate[sd]?\\b)", {"i", "i hate", "i hates"}},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)s?\\b", {"u", "you noob", "you idiot"}},
      {"(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)\\b", {"you noob"}},
      {"\\bclass\\w*\\b", {"class"}},
      {"(?<![a-z])scams?\\b", {"scam"}},
      {"(?:ab)+\\b", {"ab", "abab"}},
      {"(a)\\1\\b", {"aa"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(icuChunkedDifferences(c.line).judgesTheEndAside);
    for (const std::string& end : endsOf(c.words)) {
      EXPECT_EQ(test::icuPathsDiffer(c.line, chatThenEnd(end)), "") << "on ..." << end;
    }
  }
}

// Shapes whose check at the end can be judged from a place read before
// (after a grapheme, a look-behind, another check, a way back to the same
// check, a jump to the end, a match tried from the end) are picked, and
// ICU does answer them otherwise on some message; so does a look-behind
// whose \R meets "\r\n".
TEST(ChatIcuEndCheckTest, PickedShapesAnswerOtherwiseInChunks) {
  const struct {
    std::string line;
    std::vector<std::string> words;
    bool atTheEnd;  // judged aside at the end, else read past a look-behind
  } cases[] = {
      {"\\bfuck\\X?\\b", {"fuck"}, true},
      {"\\bfuck.?$?\\b", {"fuck"}, true},
      {"b\\X\\B", {"b"}, true},
      {"[ab]+(?<!x)\\b", {"ab"}, true},
      {"(?i)\\bb\\b\\w?\\b", {"b"}, true},
      {"(?i)\\bu(?!b)\\b(?!\\w)\\b", {"u"}, true},
      {"\\bu\\b\\b", {"u"}, true},
      {"(?s)\\byou\\b.*\\bidiot\\X?\\b", {"you idiot"}, true},
      {"(?s)\\byou\\b.*\\uD83D\\uDE00?\\b", {"you idiot"}, true},
      {"\\bu\\b\\x{d83d}\\ude00?\\b", {"u"}, true},
      {"(?s:.*)\\b", {"a"}, true},
      {"\\b", {"a"}, true},
      {"(?<=\\R|x)", {"\r\n"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(icuChunkedDifferences(c.line).judgesTheEndAside, c.atTheEnd);
    EXPECT_EQ(icuChunkedDifferences(c.line).readsPastALookBehind, !c.atTheEnd);
    bool differs = false;
    for (const std::string& end : endsOf(c.words)) differs = differs || !test::icuPathsDiffer(c.line, chatThenEnd(end)).empty();
    EXPECT_TRUE(differs);
  }
}

// Lines drawn at random from the pieces lists write, each on messages
// drawn at random: wherever ICU reading in chunks answers otherwise than
// on the whole string, the line is picked by the rule that covers the
// message (a message without "\r\n" by judgesTheEndAside).
TEST(ChatIcuEndCheckTest, RandomLinesAnsweredOtherwiseInChunksArePicked) {
  std::mt19937 random(127);
  int differing = 0;
  for (int round = 0; round < 500; ++round) {
    const std::string line = test::randomListLine(random);
    std::vector<std::string> messages;
    for (int m = 0; m < 4; ++m) messages.push_back(test::randomListMessage(random, line));
    if (test::icuPattern(line) == nullptr) continue;
    const IcuChunkedDifferences differences = icuChunkedDifferences(line);
    for (const std::string& message : messages) {
      const std::string differs = test::icuPathsDiffer(line, message);
      if (differs.empty()) continue;
      ++differing;
      const bool lineBreak = message.find("\r\n") != std::string::npos;
      EXPECT_TRUE(differences.judgesTheEndAside || (lineBreak && differences.readsPastALookBehind))
          << line << ": " << differs;
      break;
    }
  }
  // The lines drawn reach what the rule is for.
  EXPECT_GE(differing, 5);
}

}  // namespace
}  // namespace gx
