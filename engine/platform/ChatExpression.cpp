#include "engine/platform/ChatExpression.h"

#include <re2/re2.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <optional>

#include "engine/platform/CCCommon.h"
#include "engine/platform/ChatPatternTranslation.h"

namespace gx {

namespace {

const RE2::Options& linearOptions() {
  static const RE2::Options options = [] {
    RE2::Options o;
    o.set_log_errors(false);
    o.set_never_capture(true);
    o.set_max_mem(ChatExpression::kLinearMatcherMemory);
    return o;
  }();
  return options;
}

// The length of the UTF-8 sequence that starts with `lead` (text is valid).
size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

ChatExpression::ChatExpression(std::string source, std::unique_ptr<icu::RegexPattern> compiled)
    : m_source(std::move(source)) {
  m_word = !m_source.empty() && m_source.find_first_of("\\.[](){}*+?|^$") == std::string::npos;
  if (m_word) return;
  if (std::optional<std::string> linear = translateToLinearSyntax(m_source)) {
    auto matcher = std::make_unique<RE2>(*linear, linearOptions());
    if (matcher->ok()) {
      m_linearSyntax = std::move(*linear);
      m_linear = std::move(matcher);
      return;
    }
  }
  m_icu = std::move(compiled);
}

ChatExpression::~ChatExpression() = default;
ChatExpression::ChatExpression(ChatExpression&&) noexcept = default;
ChatExpression& ChatExpression::operator=(ChatExpression&&) noexcept = default;

ChatExpression::Answer ChatExpression::findIn(const std::string& text) const {
  if (m_word) return text.find(m_source) != std::string::npos ? Answer::kMatch : Answer::kNoMatch;
  if (m_linear == nullptr) return icuFindIn(text);
  return RE2::PartialMatch(text, *m_linear) ? Answer::kMatch : Answer::kNoMatch;
}

ChatExpression::Answer ChatExpression::maskIn(std::string& text) const {
  if (m_word) return wordMaskIn(text);
  return m_linear == nullptr ? icuMaskIn(text) : linearMaskIn(text);
}

ChatExpression::Answer ChatExpression::wordMaskIn(std::string& text) const {
  size_t at = text.find(m_source);
  if (at == std::string::npos) return Answer::kNoMatch;
  std::string masked;
  size_t copied = 0;
  for (; at != std::string::npos; at = text.find(m_source, copied)) {
    masked.append(text, copied, at - copied);
    masked += '*';
    copied = at + m_source.size();
  }
  masked.append(text, copied, std::string::npos);
  text = std::move(masked);
  return Answer::kMatch;
}

// The same walk as ICU's find loop: each search starts where the last match
// ended, one character further after an empty match.
ChatExpression::Answer ChatExpression::linearMaskIn(std::string& text) const {
  const re2::StringPiece whole(text);
  std::string masked;
  size_t copied = 0;
  size_t start = 0;
  bool found = false;
  re2::StringPiece match;
  while (m_linear->Match(whole, start, text.size(), RE2::UNANCHORED, &match, 1)) {
    found = true;
    const size_t begin = static_cast<size_t>(match.data() - text.data());
    const size_t end = begin + match.size();
    masked.append(text, copied, begin - copied);
    masked += '*';
    copied = end;
    if (end > begin) {
      start = end;
    } else if (end < text.size()) {
      start = end + sequenceLength(static_cast<unsigned char>(text[end]));
    } else {
      break;
    }
  }
  if (!found) return Answer::kNoMatch;
  masked.append(text, copied, std::string::npos);
  text = std::move(masked);
  return Answer::kMatch;
}

ChatExpression::Answer ChatExpression::icuFindIn(const std::string& text) const {
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(m_icu->matcher(input, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kMatchTimeLimit, status);
  const bool found = U_SUCCESS(status) && matcher->find(0, status);
  if (U_FAILURE(status)) {
    gaveUp(u_errorName(status));
    return Answer::kUndecided;
  }
  return found ? Answer::kMatch : Answer::kNoMatch;
}

ChatExpression::Answer ChatExpression::icuMaskIn(std::string& text) const {
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(m_icu->matcher(input, status));
  if (U_SUCCESS(status)) matcher->setTimeLimit(kMatchTimeLimit, status);
  // Not replaceAll: it would take a match that runs out of time for the end
  // of the matches.
  const icu::UnicodeString mask(u"*");
  icu::UnicodeString masked;
  bool found = false;
  while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
    found = true;
    matcher->appendReplacement(masked, mask, status);
  }
  if (U_SUCCESS(status)) matcher->appendTail(masked);
  if (U_FAILURE(status)) {
    gaveUp(u_errorName(status));
    return Answer::kUndecided;
  }
  if (!found) return Answer::kNoMatch;
  text.clear();
  masked.toUTF8String(text);
  return Answer::kMatch;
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
