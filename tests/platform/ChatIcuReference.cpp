#include "ChatIcuReference.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/platform/ChatIcuBudget.h"

namespace gx {
namespace test {

std::unique_ptr<icu::RegexPattern> icuPattern(const std::string& source) {
  UParseError where;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(source), 0, where, status));
  return U_SUCCESS(status) ? std::move(pattern) : nullptr;
}

namespace {

enum class Loop { kNothing, kMasked, kMetAnEmptyMatch, kGaveUp };

// How ICU's find loops are limited: not at all, by a ChatIcuBudget of
// their own, or by ICU's own limit.
enum class Limit { kNone, kBudget, kIcuOwn, kIcuOwnHalf };

// ICU's find loop with `pattern` over `text`, every match as one "*",
// stopping at an empty match when `emptyStops`; under kBudget reading the
// text through a ChatIcuBudget of its own, all the loop's asks drawing on
// it, and giving up once it is spent; under kIcuOwn giving up where ICU's
// own limit stops the loop.
Loop maskedBy(const icu::RegexPattern& pattern, icu::UnicodeString& text, bool emptyStops, Limit limit) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(text, status));
  ChatIcuBudget budget;
  const bool limited = limit == Limit::kBudget;
  if (limited) budget.watch(*matcher, text, status);
  if (limit == Limit::kIcuOwn) matcher->setTimeLimit(kIcuOwnLimit, status);
  if (limit == Limit::kIcuOwnHalf) matcher->setTimeLimit(kIcuOwnLimit / 2, status);
  icu::UnicodeString out;
  int32_t last = 0;
  bool found = false;
  for (;;) {
    budget.begin(*matcher);
    const bool matched = matcher->find(status);
    budget.end(*matcher);
    if (limited && (budget.spent() || status == U_REGEX_STOPPED_BY_CALLER)) return Loop::kGaveUp;
    if (status == U_REGEX_TIME_OUT) return Loop::kGaveUp;
    if (!matched) break;
    const int32_t start = matcher->start(status);
    if (emptyStops && matcher->end(status) == start) return Loop::kMetAnEmptyMatch;
    found = true;
    out.append(text, last, start - last).append(u'*');
    last = matcher->end(status);
  }
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  if (!found) return Loop::kNothing;
  text = out.append(text, last, text.length() - last);
  return Loop::kMasked;
}

// Every match that takes text of `source` in `text` as one "*"; false when
// there is none. Where ICU's own loop meets no empty match, its matches are
// these; where it does, the look-aheads above turn the empty ways down.
Loop masked(const std::string& source, icu::UnicodeString& text, Limit limited = Limit::kNone) {
  std::unique_ptr<icu::RegexPattern> plain = icuPattern(source);
  if (plain == nullptr) return Loop::kNothing;
  const Loop own = maskedBy(*plain, text, true, limited);
  if (own != Loop::kMetAnEmptyMatch) return own;
  std::unique_ptr<icu::RegexPattern> pattern = icuPattern("(?=([\\s\\S]*))(?:" + source + ")(?!\\1)");
  EXPECT_NE(pattern, nullptr) << source;
  return pattern != nullptr ? maskedBy(*pattern, text, false, limited) : Loop::kNothing;
}

}  // namespace

std::string icuMaskedWithoutEmptyMatches(const std::string& source, const std::string& text) {
  icu::UnicodeString current = icu::UnicodeString::fromUTF8(text);
  if (masked(source, current) != Loop::kMasked) return "(none)";
  std::string out;
  current.toUTF8String(out);
  return out;
}

namespace {

// The text masked under `limit`; nothing when ICU gave up within it.
std::optional<std::string> maskedUnder(Limit limit, const std::string& source, const std::string& text) {
  icu::UnicodeString current = icu::UnicodeString::fromUTF8(text);
  if (masked(source, current, limit) == Loop::kGaveUp) return std::nullopt;
  std::string out;
  current.toUTF8String(out);
  return out;
}

}  // namespace

std::optional<std::string> icuMaskedWithinLimit(const std::string& source, const std::string& text) {
  return maskedUnder(Limit::kBudget, source, text);
}

std::optional<std::string> icuMaskedAlone(const std::string& source, const std::string& text) {
  return maskedUnder(Limit::kIcuOwn, source, text);
}

std::optional<std::string> icuMaskedAloneWithinHalf(const std::string& source, const std::string& text) {
  return maskedUnder(Limit::kIcuOwnHalf, source, text);
}

std::string icuMaskedInTurn(const std::vector<std::string>& list, const std::string& text) {
  icu::UnicodeString current = icu::UnicodeString::fromUTF8(text);
  for (const std::string& source : list) masked(source, current);
  std::string out;
  current.toUTF8String(out);
  return out;
}

bool icuFinds(const std::string& source, const std::string& text) {
  std::unique_ptr<icu::RegexPattern> pattern = icuPattern(source);
  if (pattern == nullptr) return false;
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
  const bool found = matcher->find(status);
  EXPECT_TRUE(U_SUCCESS(status)) << source;
  return found;
}

}  // namespace test
}  // namespace gx
