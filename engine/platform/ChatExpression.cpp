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
#include "engine/platform/ChatMatcherCache.h"
#include "engine/platform/ChatPatternTranslation.h"

namespace gx {

namespace {

// The length of the UTF-8 sequence that starts with `lead` (text is valid).
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The words of `source` when it is one plain word or an alternation of
// them (each word non-empty, no character ICU reads as syntax), bare or in
// one group; empty otherwise.
std::vector<std::string> plainWords(const std::string& source) {
  std::string_view inner(source);
  for (std::string_view open : {"(?:", "("}) {
    if (inner.size() > open.size() && inner.substr(0, open.size()) == open && inner.back() == ')') {
      inner = inner.substr(open.size(), inner.size() - open.size() - 1);
      break;
    }
  }
  std::vector<std::string> words;
  for (size_t start = 0;;) {
    const size_t bar = inner.find('|', start);
    const std::string_view word = inner.substr(start, bar == std::string_view::npos ? bar : bar - start);
    if (word.empty() || word.find_first_of("\\.[](){}*+?|^$") != std::string_view::npos) return {};
    words.emplace_back(word);
    if (bar == std::string_view::npos) return words;
    start = bar + 1;
  }
}

}  // namespace

ChatExpression::ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled)
    : m_source(std::move(source)), m_words(plainWords(m_source)) {
  if (isWord()) return;
  if (std::optional<LinearSyntax> linear = translateToLinearSyntax(m_source)) {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_never_capture(true);
    options.set_max_mem(kCompileMemory);
    const RE2 matcher(linear->pattern, options);
    if (matcher.ok()) {
      m_linearSyntax = std::move(linear->pattern);
      m_masksMakeNoMatch = linear->masksMakeNoMatch;
      m_instructions = matcher.ProgramSize();
      return;
    }
  }
  m_icu = std::move(compiled);
}

ChatExpression::~ChatExpression() = default;
ChatExpression::ChatExpression(ChatExpression&&) noexcept = default;
ChatExpression& ChatExpression::operator=(ChatExpression&&) noexcept = default;

ChatExpression::Answer ChatExpression::findIn(const std::string& text, ChatMatcherCache& matchers) const {
  if (m_words.size() == 1) return text.find(m_words[0]) != std::string::npos ? Answer::kMatch : Answer::kNoMatch;
  if (isWord()) {
    std::vector<Span> spans;
    return wordMatchesIn(text, spans);
  }
  if (m_icu != nullptr) return icuMatchesIn(text, nullptr);
  const RE2& matcher = matchers.matcher(m_linearSyntax, m_instructions);
  return RE2::PartialMatch(text, matcher) ? Answer::kMatch : Answer::kNoMatch;
}

ChatExpression::Answer ChatExpression::matchesIn(const std::string& text, std::vector<Span>& spans,
                                                 ChatMatcherCache& matchers) const {
  spans.clear();
  if (isWord()) return wordMatchesIn(text, spans);
  return m_icu != nullptr ? icuMatchesIn(text, &spans) : linearMatchesIn(text, spans, matchers);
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

ChatExpression::Answer ChatExpression::linearMatchesIn(const std::string& text, std::vector<Span>& spans,
                                                       ChatMatcherCache& matchers) const {
  const RE2& matcher = matchers.matcher(m_linearSyntax, m_instructions);
  const re2::StringPiece whole(text);
  size_t start = 0;
  re2::StringPiece match;
  while (matcher.Match(whole, start, text.size(), RE2::UNANCHORED, &match, 1)) {
    const size_t begin = static_cast<size_t>(match.data() - text.data());
    const size_t end = begin + match.size();
    spans.emplace_back(begin, end);
    if (end > begin) {
      start = end;
    } else if (end < text.size()) {
      start = end + sequenceLength(static_cast<unsigned char>(text[end]));
    } else {
      break;
    }
  }
  return spans.empty() ? Answer::kNoMatch : Answer::kMatch;
}

// ICU's find loop, its matches taken from UTF-16 offsets back to the
// text's bytes. Not replaceAll: it would take a match that runs out of time
// for the end of the matches.
ChatExpression::Answer ChatExpression::icuMatchesIn(const std::string& text, std::vector<Span>* spans) const {
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(m_icu->matcher(input, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kMatchTimeLimit, status);
  std::vector<size_t> byteOf;  // the byte offset of each UTF-16 offset
  bool found = false;
  while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
    found = true;
    if (spans == nullptr) break;
    if (byteOf.empty()) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
      const int32_t length = static_cast<int32_t>(text.size());
      for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        byteOf.push_back(static_cast<size_t>(start));
        if (c > 0xFFFF) byteOf.push_back(static_cast<size_t>(start));
      }
      byteOf.push_back(text.size());
    }
    const int32_t begin = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_SUCCESS(status)) spans->emplace_back(byteOf[static_cast<size_t>(begin)], byteOf[static_cast<size_t>(end)]);
  }
  if (U_FAILURE(status)) {
    gaveUp(u_errorName(status));
    return Answer::kUndecided;
  }
  return found ? Answer::kMatch : Answer::kNoMatch;
}

void ChatExpression::gaveUp(const char* why) const {
  if (m_gaveUpBefore) return;
  m_gaveUpBefore = true;
  // A log line holds 16 KB: a longer expression is shown by its start, cut
  // between characters, so that the line stays UTF-8 and says what it must.
  constexpr size_t kMostShown = 1024;
  if (m_source.size() <= kMostShown) {
    CCLog("chat filter: expression %s gave up (%s); every message it cannot decide is blocked", m_source.c_str(),
          why);
    return;
  }
  size_t cut = kMostShown;
  while (cut > 0 && (static_cast<unsigned char>(m_source[cut]) & 0xC0) == 0x80) --cut;
  CCLog("chat filter: expression %s... (%zu bytes) gave up (%s); every message it cannot decide is blocked",
        m_source.substr(0, cut).c_str(), m_source.size(), why);
}

}  // namespace gx
