#include <gtest/gtest.h>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChatIcuReference.h"
#include "engine/platform/ChatAlternation.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatMatcherCache.h"

namespace gx {
namespace {

using test::icuPattern;

bool decidedInLinearTime(const ChatExpression& expression) {
  return expression.isWord() || !expression.linearSyntax().empty();
}

// What the expression masks in `text`, "(none)" when nothing; it finds a
// match there exactly when ICU masks one (`icuMasked`, ChatIcuReference:
// an empty match counts for neither).
std::string filterMasked(const ChatExpression& expression, std::string text, const std::string& icuMasked) {
  ChatMatcherCache matchers(1 << 20);
  const ChatExpression::Answer found = expression.findIn(text, matchers);
  EXPECT_EQ(found == ChatExpression::Answer::kMatch, icuMasked != "(none)") << text;
  const ChatExpression::Answer masked = expression.maskIn(text, matchers);
  EXPECT_NE(masked, ChatExpression::Answer::kUndecided);
  return masked == ChatExpression::Answer::kNoMatch ? "(none)" : text;
}

// Texts with what the two engines could read differently: every line
// terminator, a character outside the BMP, CJK, empty runs.
const std::vector<std::string>& sampleTexts() {
  static const std::vector<std::string> texts = {
      "", "a", "ab", "ba", "aab", "abab", "b a", "a\nb", "a\rb", "a\r\nb", "a\x0b" "b", "a\x0c" "b",
      "a\xc2\x85" "b", "a\xe2\x80\xa8" "b", "a\xe2\x80\xa9" "b", "a\x1c" "b", "-", "]", "a-b", "[a]", "a.b",
      "\xf0\x9f\x98\x80" "a", "a\xf0\x9f\x98\x80" "b", "中文a", "中a文b中", "aaa bbb", "secret s e c r e t", "*", "\\",
  };
  return texts;
}

TEST(ChatExpressionTest, TranslatesOnlyWhatBothEnginesReadAlike) {
  struct Case {
    const char* pattern;
    bool linear;
  } cases[] = {
      {"abc", true},        {"a b#-&:", true},    {"a.b", true},        {"s.*e.*c.*r.*e.*t", true}, {"中文", true},
      {"[ab]", true},       {"[^a]", true},       {"[a-c]", true},          {"[a b]", true},
      {"[\\-a]", true},     {"[\\]]", true},      {"a|b|", true},           {"(ab)+", true},
      {"(?:a|b)*?", true},  {"a{2}", true},       {"a{1,3}?", true},        {"a{2,}", true},
      {"(a|)?", true},      {"^a", true},         {"\\.\\*\\(", true},      {"\\x{4E2D}\\u6587", true},
      {"\\x41\\t", true},   {"\\U0001F600", true},
      {"a$", false},        {"\\bword", false},   {"\\w", false},           {"\\d", false},
      {"\\s", false},       {"\\p{Han}", false},  {"(?i)abc", false},       {"a(?=b)", false},
      {"(a)\\1", false},    {"a*+", false},       {"(?>a)", false},         {"[[a]b]", false},
      {"[a&&b]", false},    {"[a-]", false},      {"[-a]", false},          {"[:alpha:]", false},
      {"(a*)*", false},     {"(a|)+", false},     {"(|a){2}", false},       {"^*", false},
      {"a{1001}", false},   {"\\uD800", false},   {"\\Qa\\E", false},       {"(?:a*){2}", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto compiled = icuPattern(c.pattern);
    ASSERT_NE(compiled, nullptr);
    const ChatExpression expression(c.pattern, icuPattern(c.pattern));
    EXPECT_EQ(decidedInLinearTime(expression), c.linear) << expression.linearSyntax();
    for (const std::string& text : sampleTexts()) {
      SCOPED_TRACE(text);
      const std::string icuMasked = test::icuMaskedWithoutEmptyMatches(c.pattern, text);
      EXPECT_EQ(filterMasked(expression, text, icuMasked), icuMasked);
    }
  }
}

// Expressions drawn at random from the constructs the translation takes,
// over texts of the characters above: the linear matcher must find what ICU
// finds, match for match.
TEST(ChatExpressionTest, RandomExpressionsMatchAsICUMatchesThem) {
  const char* const atoms[] = {"a", "b", ".", "[ab]", "[^a]", "[a-c]", "\\n", "\\r", "中", "\\x{1F600}", " ",
                               "^", "\\-"};
  const char* const quantifiers[] = {"", "", "", "*", "+", "?", "*?", "+?", "??", "{2}", "{0,2}", "{1,}?"};
  std::mt19937 random(84);
  auto pick = [&random](const auto& list) { return list[random() % (sizeof list / sizeof list[0])]; };
  std::function<std::string(int)> expression = [&](int depth) {
    std::string out;
    const int parts = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < parts; ++i) {
      if (depth > 0 && random() % 4 == 0) {
        out += std::string(random() % 2 ? "(" : "(?:") + expression(depth - 1) + "|" + expression(depth - 1) + ")";
      } else {
        out += pick(atoms);
      }
      out += pick(quantifiers);
    }
    return out;
  };
  const char* const pieces[] = {"a", "b", "c", "\n", "\r", "中", "\xf0\x9f\x98\x80", " ", "-"};
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string source = expression(2);
    auto compiled = icuPattern(source);
    if (compiled == nullptr) continue;
    const ChatExpression translated(source, icuPattern(source));
    if (!decidedInLinearTime(translated)) continue;
    for (int t = 0; t < 8; ++t) {
      std::string text;
      for (int i = static_cast<int>(random() % 9); i > 0; --i) text += pick(pieces);
      const std::string icuMasked = test::icuMaskedWithoutEmptyMatches(source, text);
      ASSERT_EQ(filterMasked(translated, text, icuMasked), icuMasked)
          << "expression " << source << " as " << translated.linearSyntax() << ", text " << text;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}


// Whether masks ("*" in place of pieces without line terminators) can make
// an expression match a text it did not match.
TEST(ChatExpressionTest, KnowsWhichExpressionsMasksCannotMakeMatch) {
  const struct {
    const char* pattern;
    bool masksMakeNoMatch;
  } cases[] = {
      {"a.*b", true},    {"a.+b", true},      {"a.{2,}b", true},  {"a.*?b.+?c", true}, {"^a.*c", true},
      {"[a-z].*b", true}, {"[^*]x", true},    {"(a.*b|cd)", true}, {"a[bc]d", true},   {".*", true},
      {"a.b", false},    {"a.?b", false},     {"a.{1,3}b", false}, {"a\\*", false},    {"[^a]b", false},
      {"[!-/]", false},  {"(a.b)*", false},   {"a|.", false},      {"x[*]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    const ChatExpression expression(c.pattern, icuPattern(c.pattern));
    ASSERT_FALSE(expression.linearSyntax().empty());
    EXPECT_EQ(expression.masksMakeNoMatch(), c.masksMakeNoMatch);
  }
}

// Which lines of words and other alternatives have their words looked up
// apart: enough words, at the top level or in a first group that something
// other than a repeat follows, and nothing that a split could change.
TEST(ChatExpressionTest, MatchesTheWordsOfALongAlternationApartWhereASplitChangesNothing) {
  std::string words;
  for (size_t i = 0; i < ChatAlternation::kLeastWords; ++i) words += (i == 0 ? "w" : "|w") + std::to_string(i);
  const std::string fewer = words.substr(0, words.rfind('|'));
  const struct {
    std::string source;
    bool apart;
  } cases[] = {
      {words + "|a.b", true},          {"a.b|" + words, true},            {fewer + "|a.b", false},
      {"(" + words + "|a.)b", true},   {"(?:" + words + ")b?", true},     {"(?<n>" + words + ")b", true},
      {"(" + words + "|a.)+b", false}, {"(?>" + words + "|a.)b", false},  {"(?=" + words + ")b", false},
      {words + "|(?i)ab", false},      {"(?i)" + words + "|a.b", false}, {words + "|(a)\\1", false},
      {words + "|\\Qa|b\\E", false}, {words + "|(?#c)ab", false},      {words + "|[|]", true},
      {words + "|[]|]x", true},        {words + "|a\\|b", true},        {words + "|(a|b)c", true},
      {words, false},                  {"(" + words + ")", false},         {words + "|", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.substr(c.source.size() > 40 ? c.source.size() - 40 : 0));
    ASSERT_NE(icuPattern(c.source), nullptr);
    const ChatExpression expression(c.source, icuPattern(c.source));
    EXPECT_EQ(expression.isAlternation(), c.apart);
  }
}

// The cache keeps the matchers it made while they fit in its bound, the
// least recently used going first; each still matches as its expression.
TEST(ChatMatcherCacheTest, KeepsItsMatchersWithinItsBound) {
  const int64_t one = ChatMatcherCache::memoryFor(50);
  ChatMatcherCache matchers(3 * one + one / 2);
  std::vector<ChatExpression> expressions;
  for (const char* source : {"a.*b", "b.*c", "c.*d", "d.*e", "e.*f"}) expressions.emplace_back(source, icuPattern(source));
  for (int round = 0; round < 3; ++round) {
    for (const ChatExpression& expression : expressions) {
      ASSERT_LE(expression.instructions(), 50);
      std::string text = "xaybzcwdveuf";
      EXPECT_EQ(expression.maskIn(text, matchers), ChatExpression::Answer::kMatch);
      EXPECT_LE(matchers.memory(), matchers.bound());
      EXPECT_LE(matchers.size(), 3u);
    }
  }
  // The one used last is kept; a use keeps it among the kept.
  const size_t kept = matchers.size();
  std::string text = "ab";
  expressions[4].maskIn(text, matchers);
  EXPECT_EQ(matchers.size(), kept);
}

// Matchers asked for again in a later message are kept over a flood of
// new ones (a message of random letters through a line of many parts),
// even when the flood asks for each of its own more than once. Those in
// use have a size apart from the flood's, so what is kept shows in the
// memory counted.
TEST(ChatMatcherCacheTest, AFloodOfNewMatchersLeavesThoseInUse) {
  const int64_t inUse = ChatMatcherCache::memoryFor(100);
  const int64_t flood = ChatMatcherCache::memoryFor(10);
  ChatMatcherCache matchers(2 * inUse + 3 * flood);
  for (int round = 0; round < 2; ++round) {
    matchers.nextMessage();
    matchers.matcher("ab+c", 100);
    matchers.matcher("cd+e", 100);
  }
  matchers.nextMessage();
  for (int i = 0; i < 20; ++i) {
    matchers.matcher("x" + std::to_string(i), 10);
    matchers.matcher("x" + std::to_string(i), 10);
  }
  EXPECT_EQ(matchers.size(), 5u);
  EXPECT_EQ(matchers.memory(), 2 * inUse + 3 * flood);
  // A fourth in use takes them past their share (three quarters of the
  // bound): the least recently used goes back on trial, and the flood
  // takes its room.
  for (const char* syntax : {"ef+g", "gh+i"}) {
    matchers.matcher(syntax, 100);
    matchers.nextMessage();
    matchers.matcher(syntax, 100);
  }
  for (int i = 20; i < 40; ++i) matchers.matcher("x" + std::to_string(i), 10);
  EXPECT_EQ(matchers.memory(), 3 * inUse + flood);
  EXPECT_LE(matchers.memory(), matchers.bound());
}

// The new matchers of one message take the room of those made for other
// messages up to an eighth of the bound, then each other's: a flood keeps
// the matchers earlier messages made, used once or not.
TEST(ChatMatcherCacheTest, AFloodTakesTheRoomOfItsOwnPastItsShare) {
  const int64_t earlier = ChatMatcherCache::memoryFor(100);
  const int64_t flood = ChatMatcherCache::memoryFor(10);
  ASSERT_GE(flood, (2 * earlier + 4 * flood) / ChatMatcherCache::kMessageShare);
  ChatMatcherCache matchers(2 * earlier + 4 * flood);
  for (const char* syntax : {"ab+c", "cd+e"}) {
    matchers.nextMessage();
    matchers.matcher(syntax, 100);
  }
  matchers.nextMessage();
  for (int i = 0; i < 20; ++i) matchers.matcher("x" + std::to_string(i), 10);
  EXPECT_EQ(matchers.memory(), 2 * earlier + 4 * flood);
  // The next message's matchers take the oldest room again.
  matchers.nextMessage();
  matchers.matcher("y", 10);
  EXPECT_EQ(matchers.memory(), earlier + 5 * flood);
}

}  // namespace
}  // namespace gx
