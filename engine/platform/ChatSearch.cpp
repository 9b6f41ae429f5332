#include "engine/platform/ChatSearch.h"

#include <re2/re2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatIcuText.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatText.h"

namespace gx {

ChatSearch::ChatSearch(const ChatExpression& expression, ChatText& text, ChatMatcherCache& matchers,
                       const ChatExpression* line, ChatIcuBudget* budget)
    : m_expression(&expression),
      m_line(line != nullptr ? line : &expression),
      m_text(&text),
      m_matchers(&matchers),
      m_budget(budget) {}

ChatSearch::~ChatSearch() = default;
ChatSearch::ChatSearch(ChatSearch&&) noexcept = default;

ChatSearch::IcuMatcher* ChatSearch::icuMatcher(IcuMatcher& matcher, const icu::RegexPattern& pattern,
                                               UErrorCode& status) {
  if (matcher.counted == nullptr && U_SUCCESS(status)) {
    matcher.pattern = &pattern;
    matcher.counted.reset(pattern.matcher(status));
    if (U_SUCCESS(status)) m_budget->watch(*matcher.counted, m_text->utf16(), status);
    if (U_SUCCESS(status)) {
      matcher.counted->useTransparentBounds(true);
      matcher.counted->useAnchoringBounds(false);
    }
    const icu::UnicodeString& units = m_text->utf16();
    matcher.wholeAtOnce = m_expression->icuReadsPastALookBehind() && units.length() > ChatIcuText::kWholeUnits &&
                          units.indexOf(u"\r\n", 2, 0) >= 0;
  }
  return U_SUCCESS(status) ? &matcher : nullptr;
}

void ChatSearch::icuRegion(IcuMatcher& matcher, int64_t start, UErrorCode& status) const {
  matcher.counted->region(start, m_text->utf16().length(), status);
  if (matcher.whole != nullptr) matcher.whole->region(start, m_text->utf16().length(), status);
  matcher.regionStart = start;
  matcher.searches = 0;
  matcher.saves = 0;
}

ChatSearch::Answer ChatSearch::gaveUp(UErrorCode status) const {
  m_line->gaveUp(u_errorName(status));
  return Answer::kUndecided;
}

bool ChatSearch::linearMatch(const std::string& syntax, int instructions, size_t from, bool anchored,
                             Span& span) const {
  const RE2& matcher = m_matchers->matcher(syntax, instructions);
  const std::string& bytes = m_text->bytes();
  re2::StringPiece match;
  if (!matcher.Match(bytes, from, bytes.size(), anchored ? RE2::ANCHOR_START : RE2::UNANCHORED, &match, 1)) {
    return false;
  }
  span.first = static_cast<size_t>(match.data() - bytes.data());
  span.second = span.first + match.size();
  return true;
}

ChatSearch::Answer ChatSearch::next(size_t from, Span& span) {
  if (m_expression->icu() != nullptr) return icuNext(from, std::string::npos, false, span);
  const std::string& syntax = m_expression->nonEmptySyntax();
  if (syntax.empty()) return Answer::kNoMatch;
  return linearMatch(syntax, m_expression->nonEmptyInstructions(), from, false, span) ? Answer::kMatch
                                                                                      : Answer::kNoMatch;
}

ChatSearch::Answer ChatSearch::nextBefore(size_t from, size_t stop, Span& span) {
  return icuNext(from, stop, true, span);
}

UBool ChatSearch::onFindProgress(const void* search, int64_t place) {
  auto* self = const_cast<ChatSearch*>(static_cast<const ChatSearch*>(search));
  self->m_stopped = place >= self->m_stopAt;
  return !self->m_stopped;
}

// An ask stopped by the caller was ended at m_stopAt, or stopped once the
// budget was spent (ChatIcuBudget).
bool ChatSearch::icuAskOne(icu::RegexMatcher& matcher, bool search, UErrorCode& status) {
  if (U_SUCCESS(status) && m_budget->spent()) status = U_REGEX_TIME_OUT;
  if (U_FAILURE(status)) return false;
  m_stopped = false;
  m_budget->begin(matcher);
  bool found = search ? matcher.find(status) : matcher.lookingAt(status);
  m_budget->end(matcher);
  if (status == U_REGEX_STOPPED_BY_CALLER) {
    status = m_stopped ? U_ZERO_ERROR : U_REGEX_TIME_OUT;
    found = false;
  }
  if (U_SUCCESS(status) && m_budget->spent()) status = U_REGEX_TIME_OUT;
  return found && U_SUCCESS(status);
}

// Until an ask reaches the text's end, the counted matcher answers as the
// twin would (but where a look-behind may read past a line break). Once
// the twin answers, where their answers differ the counted matcher goes on
// from the twin's: after its match, one character past an empty one, or
// from the end.
bool ChatSearch::icuAsk(IcuMatcher& matcher, bool search, UErrorCode& status) {
  if (matcher.wholeAtOnce && matcher.whole == nullptr && !icuWholeCatchesUp(matcher, matcher.searches, status)) {
    return false;
  }
  const int64_t savesBefore = m_budget->saves();
  const bool counted = icuAskOne(*matcher.counted, search, status);
  const int64_t saves = m_budget->saves() - savesBefore;
  if (U_FAILURE(status)) return false;
  if (matcher.whole != nullptr) {
    m_budget->takeBackSaves(saves);
  } else {
    const int searchesBefore = matcher.searches;
    matcher.searches += search ? 1 : 0;
    matcher.saves += saves;
    if (!m_expression->icuJudgesTheEndAside() || m_text->utf16().length() <= ChatIcuText::kWholeUnits ||
        !matcher.counted->hitEnd()) {
      return counted;
    }
    if (!icuWholeCatchesUp(matcher, searchesBefore, status)) return false;
  }
  const bool found = icuAskOne(*matcher.whole, search, status);
  if (U_FAILURE(status)) return false;
  const auto spanOf = [&status](const icu::RegexMatcher& asked) {
    return std::make_pair(asked.start(status), asked.end(status));
  };
  if (counted == found && (!found || spanOf(*matcher.counted) == spanOf(*matcher.whole))) return found;
  const icu::UnicodeString& units = m_text->utf16();
  int64_t next = units.length();
  if (found) {
    const auto [begin, end] = spanOf(*matcher.whole);
    next = end != begin || end == units.length() ? end : units.moveIndex32(end, 1);
  }
  matcher.counted->region(next, units.length(), status);
  return found && U_SUCCESS(status);
}

// The searches it repeats found what the counted matcher's found (they did
// not reach the end), each before any place a search was to end at, so
// they are repeated without one. Their state saves and the last ask's are
// taken back: the twin's are charged in their place, what the counted
// matcher read stays charged.
bool ChatSearch::icuWholeCatchesUp(IcuMatcher& matcher, int searches, UErrorCode& status) {
  matcher.whole.reset(matcher.pattern->matcher(m_text->utf16(), status));
  if (U_FAILURE(status)) return false;
  m_budget->watchWhole(*matcher.whole, status);
  matcher.whole->useTransparentBounds(true);
  matcher.whole->useAnchoringBounds(false);
  matcher.whole->region(matcher.regionStart, m_text->utf16().length(), status);
  m_budget->takeBackSaves(matcher.saves);
  for (int i = 0; i < searches && U_SUCCESS(status); ++i) icuAskOne(*matcher.whole, true, status);
  matcher.whole->setFindProgressCallback(m_stopAt != INT64_MAX ? &ChatSearch::onFindProgress : nullptr, this,
                                         status);
  return U_SUCCESS(status);
}

bool ChatSearch::icuAt(IcuMatcher& matcher, const icu::RegexPattern& pattern, int32_t place, int32_t& end,
                       UErrorCode& status) {
  IcuMatcher* asked = icuMatcher(matcher, pattern, status);
  if (asked == nullptr) return false;
  icuRegion(*asked, place, status);
  if (!icuAsk(*asked, false, status)) return false;
  end = asked->answering().end(status);
  return U_SUCCESS(status);
}

// ICU's search from `from` on; at a place where it finds an empty match,
// the expression followed by "not where the search began" is asked for a
// match in the region from that place on: its first way there that takes
// text, if any; or, where `emptyEnds`, the empty match is the answer. From
// the end of the match that its last search found, where the region would
// begin with "\G" standing for the same place, the search goes on as ICU's
// find loop does, so ICU's count of its steps runs on over a text matched
// from one match to the next.
ChatSearch::Answer ChatSearch::icuNext(size_t from, size_t stop, bool emptyEnds, Span& span) {
  UErrorCode status = U_ZERO_ERROR;
  IcuMatcher* matcher = icuMatcher(m_icu, *m_expression->icu(), status);
  if (matcher == nullptr) return gaveUp(status);
  const int32_t searchedFrom = m_text->unitOf(from);
  if (searchedFrom != m_searchGoesOnAt) icuRegion(*matcher, searchedFrom, status);
  m_searchGoesOnAt = -1;
  m_stopAt = stop < m_text->bytes().size() ? m_text->unitOf(stop) : INT64_MAX;
  for (icu::RegexMatcher* each : {matcher->counted.get(), matcher->whole.get()}) {
    if (each != nullptr) {
      each->setFindProgressCallback(m_stopAt != INT64_MAX ? &ChatSearch::onFindProgress : nullptr, this, status);
    }
  }
  while (icuAsk(*matcher, true, status)) {
    const int32_t begin = matcher->answering().start(status);
    int32_t end = matcher->answering().end(status);
    if (end != begin) m_searchGoesOnAt = end;
    if (U_SUCCESS(status) && end == begin && !emptyEnds) {
      const icu::RegexPattern* nonEmpty = m_expression->icuNonEmpty();
      if (nonEmpty == nullptr) return gaveUp(U_REGEX_INTERNAL_ERROR);
      if (!icuAt(m_icuNonEmpty, *nonEmpty, begin, end, status)) {
        if (U_FAILURE(status)) break;
        continue;
      }
    }
    if (U_FAILURE(status)) break;
    span.first = m_text->byteOf(begin);
    span.second = m_text->byteOf(end);
    return Answer::kMatch;
  }
  return U_FAILURE(status) ? gaveUp(status) : Answer::kNoMatch;
}

ChatSearch::Answer ChatSearch::at(size_t place, size_t& end) {
  if (m_expression->icu() == nullptr) {
    Span span;
    if (!linearMatch(m_expression->linearSyntax(), m_expression->instructions(), place, true, span)) {
      return Answer::kNoMatch;
    }
    end = span.second;
    return Answer::kMatch;
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t unitEnd = 0;
  m_searchGoesOnAt = -1;
  const bool found = icuAt(m_icu, *m_expression->icu(), m_text->unitOf(place), unitEnd, status);
  if (U_FAILURE(status)) return gaveUp(status);
  if (!found) return Answer::kNoMatch;
  end = m_text->byteOf(unitEnd);
  return Answer::kMatch;
}

ChatSearch::Answer ChatSearch::takingAt(size_t place, size_t& end) {
  if (m_expression->icu() != nullptr) return icuTakingAt(place, end);
  const std::string& syntax = m_expression->nonEmptySyntax();
  Span span;
  if (syntax.empty() || !linearMatch(syntax, m_expression->nonEmptyInstructions(), place, true, span)) {
    return Answer::kNoMatch;
  }
  end = span.second;
  return Answer::kMatch;
}

ChatSearch::Answer ChatSearch::icuTakingAt(size_t place, size_t& end) {
  const icu::RegexPattern* nonEmpty = m_expression->icuNonEmpty();
  if (nonEmpty == nullptr) return gaveUp(U_REGEX_INTERNAL_ERROR);
  UErrorCode status = U_ZERO_ERROR;
  int32_t unitEnd = 0;
  const bool found = icuAt(m_icuNonEmpty, *nonEmpty, m_text->unitOf(place), unitEnd, status);
  if (U_FAILURE(status)) return gaveUp(status);
  if (!found) return Answer::kNoMatch;
  end = m_text->byteOf(unitEnd);
  return Answer::kMatch;
}

// ICU searches as masking does; the linear-time matcher only asks whether
// the form without empty matches matches, with no place or end to find.
ChatSearch::Answer ChatSearch::any() {
  if (m_expression->icu() != nullptr) {
    Span span;
    return icuNext(0, std::string::npos, false, span);
  }
  const std::string& syntax = m_expression->nonEmptySyntax();
  if (syntax.empty()) return Answer::kNoMatch;
  const RE2& matcher = m_matchers->matcher(syntax, m_expression->nonEmptyInstructions());
  return RE2::PartialMatch(m_text->bytes(), matcher) ? Answer::kMatch : Answer::kNoMatch;
}

}  // namespace gx
