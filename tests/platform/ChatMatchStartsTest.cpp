#include <gtest/gtest.h>

#include <re2/re2.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/ChatMatchStarts.h"
#include "engine/platform/ChatPatternTranslation.h"

namespace gx {
namespace {

// The places where RE2, asked at each character's start in turn, finds a
// match that starts there.
std::vector<bool> startsByAsking(const RE2& matcher, const std::string& text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    starts[at] = matcher.Match(text, at, text.size(), RE2::ANCHOR_START, nullptr, 0);
  }
  return starts;
}

// The one-pass starts of an expression's linear form, and of that form
// without empty matches, are those RE2 finds at each place, over texts of
// the characters the expressions name, line ends, CJK and a character
// outside the BMP.
TEST(ChatMatchStartsTest, StartsAreThoseTheMatcherFindsAtEachPlace) {
  const char* const expressions[] = {
      "ab",         "a.*b",          "s.*p.*a.*m",   "[ab]c|b",      "[^a\\n]+b",   "a{2,3}",      "(?:ab){2,}",
      "a{0,2}b",    "^a",            "^|b",          "(?:^a|b)c?",   "a*?b",        "x|",          "(?:a|b?)c",
      "\xe4\xb8\xad.*\xe6\x96\x87",  "a.?",          "(?:a(?:b|c)*d)+", "b{3}",     "\\*a",        ".",
      "(?:)",       "a+?",           "[\\x{1F600}-\\x{1F64F}]b", "(?:a?b?)c",
  };
  const char* const pieces[] = {"a", "b", "c", "d", "m", "p", "s", "*", "\n", "\r",
                                "\xe4\xb8\xad", "\xe6\x96\x87", "\xf0\x9f\x98\x80", " "};
  std::mt19937 random(12);
  for (const char* expression : expressions) {
    const std::optional<LinearSyntax> linear = translateToLinearSyntax(expression);
    ASSERT_TRUE(linear) << expression;
    for (const std::string& syntax : {linear->pattern, linear->nonEmptyPattern}) {
      if (syntax.empty()) continue;
      SCOPED_TRACE(std::string(expression) + " as " + syntax);
      const std::unique_ptr<ChatMatchStarts> starts = ChatMatchStarts::compile(syntax);
      ASSERT_NE(starts, nullptr);
      const RE2 matcher(syntax);
      ASSERT_TRUE(matcher.ok());
      for (int t = 0; t < 40; ++t) {
        std::string text;
        for (int i = static_cast<int>(random() % 24); i > 0; --i) text += pieces[random() % std::size(pieces)];
        ASSERT_EQ(starts->in(text), startsByAsking(matcher, text)) << "text " << text;
      }
    }
  }
}

// Counted repeats are made once per copy: within reach of what the
// matcher's own program holds, and refused past it.
TEST(ChatMatchStartsTest, CountedRepeatsAreBounded) {
  const std::unique_ptr<ChatMatchStarts> counted = ChatMatchStarts::compile("(?:\\x{61}\\x{62}){1000}");
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->in(std::string(2000, 'a')), std::vector<bool>(2001, false));
  std::string text;
  for (int i = 0; i < 1001; ++i) text += "ab";
  const std::vector<bool> starts = counted->in(text);
  EXPECT_TRUE(starts[0]);
  EXPECT_TRUE(starts[2]);
  EXPECT_FALSE(starts[4]);
  EXPECT_EQ(ChatMatchStarts::compile("(?:\\x{61}{1000}){100}"), nullptr);
}

// 2,000 single characters make about 4,000 classes, and a run of 300 "a"
// as many sets of live states: past the 4 MB of sets and steps kept, the sets
// are met anew, and the starts stay those the matcher finds.
TEST(ChatMatchStartsTest, StartsHoldWhenTheSetsAreMetAnew) {
  std::string syntax = "\\x{61}{0,300}\\x{62}";
  for (int i = 0; i < 2000; ++i) syntax += "|[\\x{" + std::to_string(4000 + 2 * i) + "}]";
  const std::unique_ptr<ChatMatchStarts> starts = ChatMatchStarts::compile(syntax);
  ASSERT_NE(starts, nullptr);
  const RE2 matcher(syntax);
  ASSERT_TRUE(matcher.ok());
  const std::string listed = "\xe4\x80\x80";  // U+4000
  std::string text = listed + "b" + std::string(400, 'a') + "b" + listed + std::string(250, 'a') + "b";
  text += std::string(350, 'a') + "c" + std::string(320, 'a') + "b";
  EXPECT_EQ(starts->in(text), startsByAsking(matcher, text));
}

TEST(ChatMatchStartsTest, SyntaxOtherThanTheTranslatorsIsRefused) {
  for (const char* syntax : {"a", "\\x{61", "[\\x{61}", "(?:\\x{61}", "\\x{61}{2", "\\x{61}{3,2}", "\\d", "[]"}) {
    EXPECT_EQ(ChatMatchStarts::compile(syntax), nullptr) << syntax;
  }
}

}  // namespace
}  // namespace gx
