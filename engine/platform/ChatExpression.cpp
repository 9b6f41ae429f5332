#include "engine/platform/ChatExpression.h"

#include <re2/re2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "engine/platform/CCCommon.h"
#include "engine/platform/ChatAlternation.h"
#include "engine/platform/ChatIcuBudget.h"
#include "engine/platform/ChatIcuEmptyMatch.h"
#include "engine/platform/ChatIcuEndCheck.h"
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatPatternTranslation.h"
#include "engine/platform/ChatSearch.h"
#include "engine/platform/ChatText.h"

namespace gx {

namespace {

// The words of `source` when it is one plain word or an alternation of
// them (no character ICU reads as syntax in any), bare or in one group;
// empty otherwise. Empty alternatives are left out and told in `hadEmpty`.
std::vector<std::string> plainWords(const std::string& source, bool& hadEmpty) {
  std::string_view inner(source);
  for (std::string_view open : {"(?:", "("}) {
    if (inner.size() > open.size() && inner.substr(0, open.size()) == open && inner.back() == ')') {
      inner = inner.substr(open.size(), inner.size() - open.size() - 1);
      break;
    }
  }
  std::vector<std::string> words;
  hadEmpty = false;
  for (size_t start = 0;;) {
    const size_t bar = inner.find('|', start);
    const std::string_view word = inner.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (word.find_first_of("\\.[](){}*+?|^$") != std::string_view::npos) return {};
    if (word.empty()) {
      hadEmpty = true;
    } else {
      words.emplace_back(word);
    }
    if (bar == std::string_view::npos) return words;
    start = bar + 1;
  }
}

// The RE2 program size of `syntax`, or -1 when it does not compile within
// ChatExpression::kCompileMemory.
int linearInstructions(const std::string& syntax) {
  RE2::Options options;
  options.set_log_errors(false);
  options.set_never_capture(true);
  options.set_max_mem(ChatExpression::kCompileMemory);
  const RE2 matcher(syntax, options);
  return matcher.ok() ? matcher.ProgramSize() : -1;
}

}  // namespace

ChatExpression::ChatExpression(std::string source) : m_source(std::move(source)) {}

ChatExpression::ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled)
    : ChatExpression(std::move(source)) {
  bool hasEmptyWord = false;
  m_words = plainWords(m_source, hasEmptyWord);
  if (isWord()) {
    m_matchesEmpty = hasEmptyWord;
    return;
  }
  m_alternation = ChatAlternation::split(m_source);
  if (m_alternation != nullptr) {
    m_matchesEmpty = m_alternation->matchesEmpty();
    return;
  }
  matchWhole(std::move(compiled));
}

ChatExpression ChatExpression::whole(std::string source, std::unique_ptr<icu::RegexPattern> compiled) {
  ChatExpression expression(std::move(source));
  expression.matchWhole(std::move(compiled));
  return expression;
}

void ChatExpression::matchWhole(std::unique_ptr<icu::RegexPattern> compiled) {
  if (std::optional<LinearSyntax> linear = translateToLinearSyntax(m_source)) {
    const int instructions = linearInstructions(linear->pattern);
    const bool sameForm = !linear->matchesEmpty;
    const int nonEmptyInstructions =
        sameForm ? instructions : linear->nonEmptyPattern.empty() ? 0 : linearInstructions(linear->nonEmptyPattern);
    if (instructions >= 0 && nonEmptyInstructions >= 0) {
      m_linearSyntax = std::move(linear->pattern);
      m_nonEmptySyntax = std::move(linear->nonEmptyPattern);
      m_startsSyntax = std::move(linear->startsPattern);
      m_masksMakeNoMatch = linear->masksMakeNoMatch;
      m_matchesEmpty = linear->matchesEmpty;
      m_instructions = instructions;
      m_nonEmptyInstructions = nonEmptyInstructions;
      return;
    }
  }
  m_icu = std::move(compiled);
  m_matchesEmpty = icuCanMatchEmpty(m_source);
  const IcuChunkedDifferences differences = icuChunkedDifferences(m_source);
  m_icuJudgesTheEndAside = differences.judgesTheEndAside;
  m_icuReadsPastALookBehind = differences.readsPastALookBehind;
}

int64_t ChatExpression::alternationMemory() const {
  return m_alternation != nullptr ? m_alternation->memory() : 0;
}

ChatExpression::~ChatExpression() = default;
ChatExpression::ChatExpression(ChatExpression&&) noexcept = default;
ChatExpression& ChatExpression::operator=(ChatExpression&&) noexcept = default;

// After the expression, a group that is set only away from where the
// search began ("\G" is the start of the region searched), and a
// back-reference to it, which fails when it is not set: an empty way fails
// and the next is tried. "\G" stands outside any look-around, where ICU
// would read it against the whole text. The expression goes in a group of
// its own; one that ends in a quotation (\Q) or, under (?x), a comment
// would take the rest in, so those are closed first.
const icu::RegexPattern* ChatExpression::icuNonEmpty() const {
  if (m_icuNonEmptyTried) return m_icuNonEmpty.get();
  m_icuNonEmptyTried = true;
  for (const char* close : {"", "\\E", "\n", "\\E\n"}) {
    UParseError where;
    UErrorCode status = U_ZERO_ERROR;
    m_icuNonEmpty.reset(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("(?:" + m_source + close + ")(?>\\G|(?<chatTookText>))\\k<chatTookText>"), 0,
        where, status));
    if (U_SUCCESS(status)) break;
    m_icuNonEmpty.reset();
  }
  return m_icuNonEmpty.get();
}

ChatExpression::Answer ChatExpression::findIn(const std::string& text, ChatMatcherCache& matchers) const {
  if (m_words.size() == 1) return text.find(m_words[0]) != std::string::npos ? Answer::kMatch : Answer::kNoMatch;
  if (isWord()) {
    std::vector<Span> spans;
    return wordMatchesIn(text, spans);
  }
  ChatText chatText(text);
  ChatIcuBudget budget;
  if (m_alternation != nullptr) return m_alternation->findIn(chatText, matchers, budget, *this);
  return ChatSearch(*this, chatText, matchers, nullptr, &budget).any();
}

ChatExpression::Answer ChatExpression::matchesIn(const std::string& text, std::vector<Span>& spans,
                                                 ChatMatcherCache& matchers) const {
  spans.clear();
  if (isWord()) return wordMatchesIn(text, spans);
  ChatText chatText(text);
  ChatIcuBudget budget;
  if (m_alternation != nullptr) return m_alternation->matchesIn(chatText, spans, matchers, budget, *this);
  ChatSearch search(*this, chatText, matchers, nullptr, &budget);
  for (size_t from = 0; from < text.size();) {
    Span span;
    const Answer answer = search.next(from, span);
    if (answer == Answer::kUndecided) return answer;
    if (answer == Answer::kNoMatch) break;
    spans.push_back(span);
    from = span.second;
  }
  return spans.empty() ? Answer::kNoMatch : Answer::kMatch;
}

ChatExpression::Answer ChatExpression::maskIn(std::string& text, ChatMatcherCache& matchers) const {
  std::vector<Span> spans;
  const Answer answer = matchesIn(text, spans, matchers);
  if (answer == Answer::kMatch) text = masked(text, spans);
  return answer;
}

std::string ChatExpression::masked(const std::string& text, const std::vector<Span>& spans) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (const auto& [begin, end] : spans) {
    out.append(text, copied, begin - copied);
    out += '*';
    copied = end;
  }
  out.append(text, copied, std::string::npos);
  return out;
}

// At each place from the left, the first word that stands there; the
// search goes on after it.
ChatExpression::Answer ChatExpression::wordMatchesIn(const std::string& text, std::vector<Span>& spans) const {
  if (m_words.size() == 1) {
    for (size_t at = text.find(m_words[0]); at != std::string::npos; at = text.find(m_words[0], at + m_words[0].size())) {
      spans.emplace_back(at, at + m_words[0].size());
    }
    return spans.empty() ? Answer::kNoMatch : Answer::kMatch;
  }
  std::unordered_map<std::string_view, size_t> first;
  std::vector<size_t> lengths;
  for (size_t i = 0; i < m_words.size(); ++i) {
    first.emplace(m_words[i], i);
    lengths.push_back(m_words[i].size());
  }
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  const std::string_view whole(text);
  for (size_t at = 0; at < whole.size();) {
    size_t best = m_words.size();
    for (size_t length : lengths) {
      if (length > whole.size() - at) break;
      const auto found = first.find(whole.substr(at, length));
      if (found != first.end()) best = std::min(best, found->second);
    }
    if (best == m_words.size()) {
      at += sequenceLength(static_cast<unsigned char>(whole[at]));
      continue;
    }
    spans.emplace_back(at, at + m_words[best].size());
    at += m_words[best].size();
  }
  return spans.empty() ? Answer::kNoMatch : Answer::kMatch;
}

std::string ChatExpression::shownSource() const { return shown(m_source); }

std::string ChatExpression::shown(const std::string& source) {
  // A log line holds 16 KB: a longer expression is shown by its start, cut
  // between characters, so that the line stays UTF-8 and says what it must.
  constexpr size_t kMostShown = 1024;
  if (source.size() <= kMostShown) return source;
  size_t cut = kMostShown;
  while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) --cut;
  return source.substr(0, cut) + "... (" + std::to_string(source.size()) + " bytes)";
}

void ChatExpression::gaveUp(const char* why) const {
  if (m_gaveUpBefore) return;
  m_gaveUpBefore = true;
  CCLog("chat filter: expression %s gave up (%s); every message it cannot decide is blocked", shownSource().c_str(),
        why);
}

}  // namespace gx
