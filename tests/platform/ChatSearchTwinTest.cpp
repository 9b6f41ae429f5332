#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChatIcuReference.h"
#include "engine/platform/ChatExpression.h"
#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

namespace gx {
namespace {

using Answer = ChatExpression::Answer;
using Span = ChatExpression::Span;

// `start`, chat to about `units` characters (ASCII), then `end`.
std::string chat(const std::string& start, size_t units, const std::string& end) {
  std::string text = start;
  while (text.size() + end.size() < units) text += "so you said the game is nice ";
  return text + end;
}

// One line's search over one message, on its own budget.
struct LineOnMessage {
  LineOnMessage(const std::string& line, std::string message)
      : expression(ChatExpression::whole(line, test::icuPattern(line))),
        bytes(std::move(message)),
        text(bytes),
        search(expression, text, matchers, nullptr, &budget) {}

  // Every match, as masking asks them.
  std::vector<Span> masked() {
    std::vector<Span> spans;
    Span span;
    for (size_t from = 0; search.next(from, span) == Answer::kMatch; from = span.second) spans.push_back(span);
    return spans;
  }

  ChatExpression expression;
  std::string bytes;
  ChatText text;
  ChatMatcherCache matchers{1 << 20};
  ChatIcuBudget budget;
  ChatSearch search;
};

// ICU's matches of `line` in `message` (whole), and the budget its find
// loop over the string whole draws on (its state saves), and that of the
// same loop over the message read in chunks (what it reads).
struct IcuAlone {
  IcuAlone(const std::string& line, const std::string& message) : units(icu::UnicodeString::fromUTF8(message)) {
    pattern = test::icuPattern(line);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> whole(pattern->matcher(units, status));
    wholeBudget.watchWhole(*whole, status);
    std::unique_ptr<icu::RegexMatcher> chunked(pattern->matcher(status));
    chunkedBudget.watch(*chunked, units, status);
    for (auto [matcher, budget] : {std::make_pair(whole.get(), &wholeBudget), std::make_pair(chunked.get(), &chunkedBudget)}) {
      matcher->useTransparentBounds(true);
      matcher->useAnchoringBounds(false);
      for (;;) {
        budget->begin(*matcher);
        const bool found = matcher->find(status);
        budget->end(*matcher);
        if (!found) break;
        if (matcher == whole.get()) ends.push_back(matcher->end(status));
      }
    }
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  }

  icu::UnicodeString units;
  std::unique_ptr<icu::RegexPattern> pattern;
  ChatIcuBudget wholeBudget;
  ChatIcuBudget chunkedBudget;
  std::vector<int32_t> ends;
};

// The lines lists write most take no second look at a long message,
// wherever their words stand and however far their searches read: each
// of their searches is ICU's own on the message read in chunks.
TEST(ChatSearchTwinTest, ListLinesTakeNoSecondLookAtLongMessages) {
  const char* const lines[] = {"(?i)\\bidiots?\\b",         "(?i)\\bnoobs?\\b",
                               "(?i)\\bfuck(?:ing|er|ed)?\\b", "(?i)\\bshit\\w*\\b",
                               "(?i)\\bn[i1]gg\\w*\\b",       "(?i)\\bi\\b(?=.*\\bhate[sd]?\\b)",
                               "(?i)\\b(?:you|u)\\b.*\\b(?:idiot|noob)s?\\b"};
  const std::string ends[] = {"", " idiots", " you noob!", " fucker", " shit", " i hate"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    for (const std::string& end : ends) {
      for (const size_t units : {size_t{257}, size_t{2000}}) {
        LineOnMessage search(line, chat("", units, end));
        search.masked();
        EXPECT_EQ(search.budget.wholeMatchers(), 0) << "..." << end << ", " << units;
      }
    }
  }
}

// A line picked as one ICU may answer otherwise in chunks takes its
// second look only where that can happen: a search that ends at a match
// before the end (a forbid line's) takes none; masking, whose last search
// reads to the end, takes one, and the matches are ICU's on the whole
// string. A look-behind with \R takes one from the first search where the
// message holds "\r\n", and none where it does not.
TEST(ChatSearchTwinTest, APickedLineLooksAgainOnlyWhereItCanBeAnsweredOtherwise) {
  const struct {
    std::string line;
    std::string start, end;
    bool masking;  // masked; else asked whether it matches anywhere
    int twins;
  } cases[] = {
      {"\\bfuck\\X?\\b", "fuck ", " see you fuck!", false, 0},
      {"\\bfuck\\X?\\b", "fuck ", " see you fuck!", true, 1},
      {"\\bfuck.?$?\\b", "", " go fuck!", true, 1},
      {"(?<=\\R|x)y", "", " \r\ny", false, 1},
      {"(?<=\\R)\\n", "", " \r\n", true, 1},
      {"(?<=\\R|x)y", "", " \ny", false, 0},
      // An emoji written as an escaped surrogate pair, made optional whole.
      {"(?s)\\byou\\b.*\\uD83D\\uDE00?\\b", "", " you idiot", true, 1},
      {"\\bu\\b\\uD83D\\uDE00?\\b", "", " so u", false, 1},
      {"\\bu\\b\\x{d83d}\\U0000DE00?\\b", "", " so u", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line + (c.masking ? " masking" : " anywhere"));
    const std::string message = chat(c.start, 2000, c.end);
    LineOnMessage search(c.line, message);
    const IcuAlone icu(c.line, message);
    if (c.masking) {
      const std::vector<Span> spans = search.masked();
      ASSERT_EQ(spans.size(), icu.ends.size());
      for (size_t i = 0; i < spans.size(); ++i) EXPECT_EQ(search.text.unitOf(spans[i].second), icu.ends[i]);
    } else {
      EXPECT_EQ(search.search.any(), icu.ends.empty() ? Answer::kNoMatch : Answer::kMatch);
    }
    EXPECT_EQ(search.budget.wholeMatchers(), c.twins);
  }
}

// A line that looks at a message a second time is charged its searches
// once: the state saves of the string's searches, in place of those of the
// same searches on the message read in chunks, and what those read.
TEST(ChatSearchTwinTest, ASearchLookedAtTwiceIsChargedOnce) {
  const struct {
    std::string line;
    std::string message;
  } cases[] = {
      {"\\bfuck\\X?\\b", chat("fuck you ", 3000, " fuck")},
      {"(?s)\\byou\\b.*\\bidiot\\X?\\b", chat("you idiot ", 3000, " you idiot")},
      {"(?<=\\R|x)\\w+", chat("x\r\nyou ", 3000, "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LineOnMessage search(c.line, c.message);
    const IcuAlone icu(c.line, c.message);
    EXPECT_EQ(search.masked().size(), icu.ends.size());
    EXPECT_EQ(search.budget.wholeMatchers(), 1);
    EXPECT_GT(icu.wholeBudget.saves(), 0);
    EXPECT_EQ(search.budget.saves(), icu.wholeBudget.saves());
    EXPECT_EQ(search.budget.read(), icu.chunkedBudget.read());
  }
}

}  // namespace
}  // namespace gx
